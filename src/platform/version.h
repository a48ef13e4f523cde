#pragma once
// The program's version: three numbers, and their text form built once per process. It sits at
// the bottom layer because the console's windows show it as well as the entry and the update check.
#include <cstdint>
#include <string>

namespace kovarel {

struct ProgramVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
};

// The version of this build.
inline constexpr ProgramVersion program_version{16, 0, 10};

// "16.0.10": built on first use (the entry calls it first thing) and read-only afterwards.
inline const std::string& version_text() {
    static const std::string text = std::to_string(program_version.major) + "." +
                                    std::to_string(program_version.minor) + "." +
                                    std::to_string(program_version.patch);
    return text;
}

} // namespace kovarel
