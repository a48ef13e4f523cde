/*
 * Translates mode names through one constant table: a name is matched in upper case to get ADIF's
 * mode and submode, and that pair is matched back against the same rows to choose a starting
 * report. The list offered to the operator is built from the table at compile time, so one new row
 * reaches the lookup, the report and the list together. The radio's own modes go through a switch
 * instead.
 */
#include "database/qso_modes.h"

#include <algorithm>
#include <array>

namespace kovarel {

namespace {

// A name as said, its ADIF mode and submode, and whether it reports in decibels.
struct DigitalMode {
    std::string_view name;
    std::string_view mode;
    std::string_view submode;
    bool reports_decibels;
};

constexpr std::array<DigitalMode, 13> digital_modes{{
    {"FT8", "FT8", "", true},
    {"FT4", "MFSK", "FT4", true},
    {"JS8", "MFSK", "JS8", true},
    {"Q65", "MFSK", "Q65", true},
    {"FST4", "MFSK", "FST4", true},
    {"JT65", "JT65", "", true},
    {"JT9", "JT9", "", true},
    {"MSK144", "MSK144", "", true},
    {"WSPR", "WSPR", "", true},
    {"RTTY", "RTTY", "", false},
    {"PSK31", "PSK", "PSK31", false},
    {"PSK63", "PSK", "PSK63", false},
    {"OLIVIA", "OLIVIA", "", false},
}};

constexpr std::array<std::string_view, digital_modes.size()> names = [] {
    std::array<std::string_view, digital_modes.size()> list{};
    for (std::size_t i = 0; i < digital_modes.size(); ++i)
        list[i] = digital_modes[i].name;
    return list;
}();

// Changes only ASCII a to z, whatever the locale, so the bytes of accented UTF-8 text pass through
// untouched.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return out;
}

} // namespace

std::span<const std::string_view> digital_mode_names() {
    return names;
}

AdifMode adif_mode_for(std::string_view name) {
    const std::string said = upper(name);
    // "ft4" becomes "FT4" and yields MFSK with FT4; "cw" matches no row and comes back as CW with
    // an empty submode.
    for (const DigitalMode& known : digital_modes)
        if (known.name == said) return {std::string(known.mode), std::string(known.submode)};
    return {said, ""};
}

std::string_view logged_radio_mode(OperatingMode mode) {
    switch (mode) {
    case OperatingMode::Lsb:
    case OperatingMode::Usb:
        return "SSB";
    case OperatingMode::Cw:
        return "CW";
    case OperatingMode::Am:
        return "AM";
    case OperatingMode::Fm:
        return "FM";
    }
    return "SSB";
}

std::string_view default_report(const AdifMode& mode) {
    if (mode.mode == "SSB" || mode.mode == "AM" || mode.mode == "FM") return "59";
    // Both parts must match: MFSK with FT4 gives -10, while MFSK alone matches no row and falls
    // through to 599.
    for (const DigitalMode& known : digital_modes)
        if (known.mode == mode.mode && known.submode == mode.submode)
            return known.reports_decibels ? "-10" : "599";
    return "599"; // CW and the keyboard modes
}

} // namespace kovarel
