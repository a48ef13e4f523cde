#pragma once
// The configuration window's rows for the DX cluster: on or off, server, port, call, and the
// client's state under them.
namespace kovarel {

class ConsoleApp;

void cluster_rows(ConsoleApp& app);

} // namespace kovarel
