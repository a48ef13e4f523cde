#pragma once
// The configuration window's rows for the DX cluster: on or off, server, port, call, and the
// client's state under them.
namespace kovarel {

class ConsoleShell;

void cluster_rows(ConsoleShell& app);

} // namespace kovarel
