#pragma once
// The memories written into a station file whose `memories` table is empty.
#include <span>

#include "database/memory_columns.h"

namespace kovarel {

// The 23 rows, in insertion order.
std::span<const MemoryColumns> seed_memories();

} // namespace kovarel
