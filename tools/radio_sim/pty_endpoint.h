#pragma once
// The simulator's side of a pseudo-terminal: the console opens the slave path as its serial
// port; closing the master is what an unplugged USB cable looks like from there.
#include <string>

namespace kovarel {

struct PtyEndpoint {
    int master = -1;        // non-blocking; the simulator reads and writes here
    int slave = -1;         // held open so the master does not hang up before the console opens it
    std::string slave_path; // "/dev/pts/N"
};

struct PtyOpenResult {
    PtyEndpoint pty;
    std::string error; // the system's message when opening failed
};

// A new pty pair in raw mode (no echo, no line editing, 8 bits).
PtyOpenResult open_raw_pty();

// Closes both ends; the console's reads on the slave then fail.
void close_pty(PtyEndpoint& pty);

// Creates or atomically replaces a symlink at `link` pointing to `target`; empty or the
// system's message.
std::string point_symlink(const std::string& link, const std::string& target);

} // namespace kovarel
