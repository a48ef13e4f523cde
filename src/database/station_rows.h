#pragma once
// Reading rows of the station tables; a row whose required columns do not read is skipped.
#include <optional>

#include "database/sqlite_connection.h"
#include "database/station_records.h"

namespace kovarel {

// Columns: id, category, name, frequency, mode, is_data, filter, preamp.
std::optional<MemoryRecord> read_memory_row(const Statement& row);

// Columns: frequency, station, time, language, target.
std::optional<EibiEntry> read_eibi_row(const Statement& row);

} // namespace kovarel
