#pragma once
// The configuration window's row for the transmit time-out.
namespace kovarel {

class ConsoleApp;

void transmit_timeout_row(ConsoleApp& app);

} // namespace kovarel
