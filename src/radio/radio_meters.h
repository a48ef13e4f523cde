#pragma once
// The transceiver's meters, read with 15 and a sub-command: the worker polls them, the console
// shows them and the simulator answers them. Readings are raw 0..255 (the squelch status 0 or 1).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/enum_array.h"

namespace kovarel {

enum class Meter : std::uint8_t { SquelchOpen, S, PowerOutput, Swr, Alc, Compression };
inline constexpr std::size_t meter_count = 6;

struct MeterRow {
    Meter meter;
    std::uint8_t sub_command; // 15 xx
};

// In the order of Meter.
inline constexpr std::array<MeterRow, meter_count> meter_table{{
    {Meter::SquelchOpen, 0x01},
    {Meter::S, 0x02},
    {Meter::PowerOutput, 0x11},
    {Meter::Swr, 0x12},
    {Meter::Alc, 0x13},
    {Meter::Compression, 0x14},
}};

constexpr bool meter_table_follows_enum() {
    for (std::size_t i = 0; i < meter_table.size(); ++i)
        if (static_cast<std::size_t>(meter_table[i].meter) != i) return false;
    return true;
}
static_assert(meter_table_follows_enum(), "meter_table[i] describes Meter i");

constexpr std::uint8_t meter_sub_command(Meter meter) {
    return meter_table[static_cast<std::size_t>(meter)].sub_command;
}

constexpr std::optional<Meter> meter_from_sub_command(std::uint8_t sub_command) {
    for (const MeterRow& row : meter_table)
        if (row.sub_command == sub_command) return row.meter;
    return std::nullopt;
}

// The latest reading of each meter, indexed by Meter.
using MeterReadings = EnumArray<Meter, std::uint8_t, meter_count>;

} // namespace kovarel
