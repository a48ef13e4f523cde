#pragma once
// The rows of the `memories` and `eibi` tables as the console holds them.
#include <cstdint>
#include <string>

#include "radio/operating_mode.h"

namespace kovarel {

// One frequency memory; `id` is the row identity assigned by SQLite.
struct MemoryRecord {
    std::int32_t id = 0;
    std::string category;
    std::string name;
    std::uint64_t frequency = 0; // hertz
    OperatingMode mode = OperatingMode::Am;
    bool is_data = false;
    std::uint8_t filter = 1; // normally 1..3
    std::uint8_t preamp = 0; // 0 off, 1 or 2

    bool operator==(const MemoryRecord&) const = default;
};

// One broadcast of the EiBi schedule; the row identity is never kept.
struct EibiEntry {
    std::string station;
    std::string time; // UTC window, normally "HHMM-HHMM"
    std::string language;
    std::string target;
    std::uint64_t frequency = 0; // hertz

    bool operator==(const EibiEntry&) const = default;
};

} // namespace kovarel
