#pragma once
// The mode of a VFO, valued by its CI-V mode code (sent and received as one raw byte).
#include <cstdint>
#include <optional>
#include <string_view>

namespace kovarel {

enum class OperatingMode : std::uint8_t {
    Lsb = 0x00,
    Usb = 0x01,
    Am = 0x02,
    Cw = 0x03,
    Fm = 0x05,
};

// The mode for a CI-V mode code; 0x04 and codes above 0x05 have none.
constexpr std::optional<OperatingMode> mode_from_code(std::uint8_t code) {
    switch (code) {
    case 0x00:
        return OperatingMode::Lsb;
    case 0x01:
        return OperatingMode::Usb;
    case 0x02:
        return OperatingMode::Am;
    case 0x03:
        return OperatingMode::Cw;
    case 0x05:
        return OperatingMode::Fm;
    default:
        return std::nullopt;
    }
}

constexpr std::uint8_t mode_code(OperatingMode mode) {
    return static_cast<std::uint8_t>(mode);
}

// "LSB", "USB", "AM", "CW", "FM".
constexpr std::string_view mode_name(OperatingMode mode) {
    switch (mode) {
    case OperatingMode::Lsb:
        return "LSB";
    case OperatingMode::Usb:
        return "USB";
    case OperatingMode::Am:
        return "AM";
    case OperatingMode::Cw:
        return "CW";
    case OperatingMode::Fm:
        return "FM";
    }
    return "USB";
}

// Exact, case-sensitive match of the shown name.
constexpr std::optional<OperatingMode> mode_from_name(std::string_view name) {
    for (auto m : {OperatingMode::Lsb, OperatingMode::Usb, OperatingMode::Am, OperatingMode::Cw,
                   OperatingMode::Fm}) {
        if (mode_name(m) == name) return m;
    }
    return std::nullopt;
}

} // namespace kovarel
