#pragma once
// The transceiver's levels (gains, squelch, power, noise filter depths, USB codec levels), one
// row each: how CI-V addresses the level, the key it is saved under and its value on a first
// run. The encoder, the decoder, the slow poll, the state push, the settings and the simulator
// all read this table. Every level is a u8 0..255, sent as two BCD bytes after its address.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kovarel {

enum class Level : std::uint8_t {
    AfGain,
    RfGain,
    Squelch,
    MicGain,
    RfPower,
    CompLevel,
    MonitorLevel,
    NoiseBlankerLevel,
    NoiseReductionLevel,
    UsbRxLevel,
    UsbTxLevel,
};
inline constexpr std::size_t level_count = 11;

// Where a level stands in the state push and in the saved settings: the front-panel levels
// follow the VFO and split, the noise filter depths follow the noise switches, the USB codec
// levels come last.
enum class LevelGroup : std::uint8_t { FrontPanel, NoiseFilter, UsbCodec };

struct LevelRow {
    Level level;
    std::uint8_t command;                   // 14, or 1A for a level held in the set menu
    std::uint8_t sub_command;               // 14 xx, or 05 (menu item follows)
    std::optional<std::uint16_t> menu_item; // 1A 05 item, written as two bytes, high first
    const char* settings_key;
    std::uint8_t default_value; // the console's value until one is saved or reported
    LevelGroup group;
};

// In the order of Level. Within a group, the push and the settings follow this order.
inline constexpr std::array<LevelRow, level_count> level_table{{
    {Level::AfGain, 0x14, 0x01, std::nullopt, "af_gain", 60, LevelGroup::FrontPanel},
    {Level::RfGain, 0x14, 0x02, std::nullopt, "rf_gain", 255, LevelGroup::FrontPanel},
    {Level::Squelch, 0x14, 0x03, std::nullopt, "squelch", 0, LevelGroup::FrontPanel},
    {Level::MicGain, 0x14, 0x0B, std::nullopt, "mic_gain", 128, LevelGroup::FrontPanel},
    {Level::RfPower, 0x14, 0x0A, std::nullopt, "rf_power", 128, LevelGroup::FrontPanel},
    {Level::CompLevel, 0x14, 0x0E, std::nullopt, "comp_level", 128, LevelGroup::FrontPanel},
    {Level::MonitorLevel, 0x14, 0x15, std::nullopt, "monitor_level", 128, LevelGroup::FrontPanel},
    {Level::NoiseBlankerLevel, 0x14, 0x12, std::nullopt, "noise_blanker_level", 128,
     LevelGroup::NoiseFilter},
    {Level::NoiseReductionLevel, 0x14, 0x06, std::nullopt, "noise_reduction_level", 128,
     LevelGroup::NoiseFilter},
    {Level::UsbRxLevel, 0x1A, 0x05, 0x0060, "usb_rx_level", 128, LevelGroup::UsbCodec},
    {Level::UsbTxLevel, 0x1A, 0x05, 0x0065, "usb_tx_level", 128, LevelGroup::UsbCodec},
}};

constexpr bool level_table_follows_enum() {
    for (std::size_t i = 0; i < level_table.size(); ++i)
        if (static_cast<std::size_t>(level_table[i].level) != i) return false;
    return true;
}
static_assert(level_table_follows_enum(), "level_table[i] describes Level i");

constexpr const LevelRow& level_row(Level level) {
    return level_table[static_cast<std::size_t>(level)];
}

// The bytes between the sub-command and the value: the menu item's two, or none.
struct LevelSelector {
    std::array<std::uint8_t, 2> bytes{};
    std::uint8_t length = 0;
};
constexpr LevelSelector level_selector(const LevelRow& row) {
    if (!row.menu_item) return {};
    return {{static_cast<std::uint8_t>(*row.menu_item >> 8),
             static_cast<std::uint8_t>(*row.menu_item & 0xFF)},
            2};
}

// The level a frame's command, sub-command and menu item address, if any.
constexpr std::optional<Level> level_addressed_by(std::uint8_t command, std::uint8_t sub_command,
                                                  std::optional<std::uint16_t> menu_item) {
    for (const LevelRow& row : level_table)
        if (row.command == command && row.sub_command == sub_command &&
            row.menu_item == menu_item)
            return row.level;
    return std::nullopt;
}

// One value per level, indexed by Level.
struct LevelValues {
    std::array<std::uint8_t, level_count> values{};

    constexpr std::uint8_t& operator[](Level level) {
        return values[static_cast<std::size_t>(level)];
    }
    constexpr std::uint8_t operator[](Level level) const {
        return values[static_cast<std::size_t>(level)];
    }
    friend bool operator==(const LevelValues&, const LevelValues&) = default;
};

// Every level at its table default.
constexpr LevelValues default_level_values() {
    LevelValues levels;
    for (const LevelRow& row : level_table)
        levels[row.level] = row.default_value;
    return levels;
}

} // namespace kovarel
