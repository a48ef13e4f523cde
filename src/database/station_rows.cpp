#include "database/station_rows.h"

#include <limits>

namespace kovarel {

namespace {

std::optional<std::uint64_t> read_frequency(const Statement& row, int column) {
    const auto value = row.column_integer(column);
    if (!value || *value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*value);
}

// Any name other than the four below, "AM" included, is AM.
OperatingMode mode_from_stored_name(const std::optional<std::string>& name) {
    if (name == "LSB") return OperatingMode::Lsb;
    if (name == "USB") return OperatingMode::Usb;
    if (name == "CW") return OperatingMode::Cw;
    if (name == "FM") return OperatingMode::Fm;
    return OperatingMode::Am;
}

std::uint8_t byte_or(const std::optional<std::int64_t>& value, std::uint8_t fallback) {
    if (!value || *value < 0 || *value > 255) return fallback;
    return static_cast<std::uint8_t>(*value);
}

} // namespace

std::optional<MemoryRecord> read_memory_row(const Statement& row) {
    const auto id = row.column_integer(0);
    auto category = row.column_text(1);
    auto name = row.column_text(2);
    const auto frequency = read_frequency(row, 3);
    if (!id || *id < std::numeric_limits<std::int32_t>::min() ||
        *id > std::numeric_limits<std::int32_t>::max() || !category || !name || !frequency)
        return std::nullopt;

    MemoryRecord memory;
    memory.id = static_cast<std::int32_t>(*id);
    memory.category = std::move(*category);
    memory.name = std::move(*name);
    memory.frequency = *frequency;
    memory.mode = mode_from_stored_name(row.column_text(4));
    memory.is_data = row.column_integer(5) == 1;
    memory.filter = byte_or(row.column_integer(6), 1);
    memory.preamp = byte_or(row.column_integer(7), 0);
    return memory;
}

std::optional<EibiEntry> read_eibi_row(const Statement& row) {
    const auto frequency = read_frequency(row, 0);
    auto station = row.column_text(1);
    auto time = row.column_text(2);
    auto language = row.column_text(3);
    auto target = row.column_text(4);
    if (!frequency || !station || !time || !language || !target) return std::nullopt;
    return EibiEntry{std::move(*station), std::move(*time), std::move(*language),
                     std::move(*target), *frequency};
}

} // namespace kovarel
