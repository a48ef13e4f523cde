#pragma once
// The configuration window's rows for the network CAT server: on or off, and its port.
namespace kovarel {

class ConsoleApp;

void network_cat_rows(ConsoleApp& app);

} // namespace kovarel
