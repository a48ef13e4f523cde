#pragma once
// Opt-in timing of the start-up steps. With KOVAREL_STARTUP_TRACE=1 in the environment each
// mark prints "startup <ms> <step>" to standard error, the milliseconds counted from the first
// mark of the process (standard output carries the resize lines). Marks may come from any
// thread; without the variable a mark costs one branch.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
    std::fprintf(stderr, "startup %8.1f ms  %s\n", elapsed.count(), step);
}

} // namespace kovarel
