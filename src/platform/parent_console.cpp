/*
 * Reopens stdout and stderr on the parent process's console when a Windows process has no standard
 * output handle.
 */
#include "platform/parent_console.h"

#ifdef _WIN32
#include <cstdio>

#include <windows.h>
#endif

namespace kovarel {

void reach_the_parent_console() {
#ifdef _WIN32
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE) return;
    // Fails when the parent has no console, and both streams then stay as they were.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
#endif
}

} // namespace kovarel
