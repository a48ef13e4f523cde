#pragma once
// The configuration window's rows for the network CAT server: on or off, and its port.
namespace kovarel {

class ConsoleShell;

void network_cat_rows(ConsoleShell& app);

} // namespace kovarel
