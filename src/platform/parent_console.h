#pragma once
// A GUI-subsystem program starts without a console on Windows: when started from one, --version
// and --help write to it (output already redirected to a file or a pipe is left as it is).
// Elsewhere the standard streams are the terminal's already, and nothing is done.
namespace kovarel {

void reach_the_parent_console();

} // namespace kovarel
