#pragma once
// The seven written columns of a `memories` row, as bound to the insert and update statements.
#include <cstdint>
#include <string_view>

#include "database/sqlite_connection.h"

namespace kovarel {

struct MemoryColumns {
    std::string_view category;
    std::string_view name;
    std::uint64_t frequency; // hertz
    std::string_view mode;   // stored as typed; unknown names read back as AM
    std::int64_t is_data;
    std::int64_t filter;
    std::int64_t preamp;
};

// Binds ?1..?7 in column order; false when a value cannot be bound (frequency too large).
bool bind_memory_columns(Statement& statement, const MemoryColumns& columns);

} // namespace kovarel
