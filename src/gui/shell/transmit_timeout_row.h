#pragma once
// The configuration window's row for the transmit time-out.
namespace kovarel {

class ConsoleShell;

void transmit_timeout_row(ConsoleShell& app);

} // namespace kovarel
