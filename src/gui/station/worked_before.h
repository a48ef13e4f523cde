#pragma once
// "Worked before" for the DX spots: a call already in the log carries "✓", and "✓✓" when it
// was worked on the spot's band in the spot's mode. A spot's mode is the one its comment names
// ("FT8 -12 dB"), else the one its frequency's segment gives.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/qso_log_store.h"

namespace kovarel {

struct WorkedBefore {
    std::set<std::string> calls;              // upper case
    std::set<std::string> calls_on_band_mode; // "CALL|band|MODE"
};

WorkedBefore worked_before_from(const std::vector<WorkedContact>& worked);

// "", " ✓" or " ✓✓": what follows a spot's call.
std::string_view worked_mark(const WorkedBefore& worked, std::string_view call,
                             std::uint64_t frequency_hz, std::string_view comment);

// The logged mode a spot's comment names, or the one of its frequency's segment ("FT8",
// "MFSK/FT4", "CW", "SSB"); empty when neither says.
std::string spot_mode(std::uint64_t frequency_hz, std::string_view comment);

} // namespace kovarel
