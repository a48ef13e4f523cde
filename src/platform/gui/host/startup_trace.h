#pragma once
// Opt-in timing of the start-up steps. With KOVAREL_STARTUP_TRACE=1 in the environment each
// mark prints "startup <ms> cpu <ms> <step>" to standard error: the wall-clock milliseconds
// since the first mark of the process, then the processor time the whole process has used
// (Linux only; on a loaded machine the two differ widely). Standard output carries the resize
// lines. Marks may come from any thread; without the variable a mark costs one branch.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#ifndef _WIN32
#include <time.h>
#endif

namespace kovarel {

inline void startup_mark(const char* step) {
    static const bool enabled = [] {
        const char* value = std::getenv("KOVAREL_STARTUP_TRACE");
        return value != nullptr && std::string_view(value) == "1";
    }();
    static const auto origin = std::chrono::steady_clock::now();
    if (!enabled) return;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - origin;
    double cpu_ms = 0.0;
#ifndef _WIN32
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    cpu_ms = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
#endif
    std::fprintf(stderr, "startup %8.1f ms cpu %7.1f  %s\n", elapsed.count(), cpu_ms, step);
}

} // namespace kovarel
