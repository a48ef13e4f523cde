#pragma once
// The path from launch to the first frame and back out: version, update check, main window,
// the console, its frames, and the exit sequence.
#include <functional>

namespace kovarel {

class ConsoleShell;
class SdlHost;

// Observers for measuring programs; the console itself passes none.
struct ProgramObservers {
    std::function<void(SdlHost&)> host_ready;         // the main window and GL context exist
    std::function<void(ConsoleShell&)> console_ready; // the console is constructed
    std::function<void()> frame_presented;            // a frame has been drawn and swapped
};

// Runs the console; returns the process exit status.
int run_program(const ProgramObservers& observers = {});

} // namespace kovarel
