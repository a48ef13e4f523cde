#pragma once
// Creation, migration and first-run seeding of the station tables on an open connection.
#include "database/sqlite_connection.h"

namespace kovarel {

// Creates the tables and index when missing, then adds the memory columns that older files
// lack. Every failure is ignored: a damaged file still lets the console start.
void create_and_migrate_schema(Connection& connection);

// Inserts the 23 seed memories when the memory table is empty or cannot be counted.
void seed_memories_if_empty(Connection& connection);

} // namespace kovarel
