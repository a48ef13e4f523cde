#pragma once
// The station file's numbered migrations, run in order once each: the file's `user_version`
// counts those done, and each runs in its own transaction, so a file is at one step or the
// next, never between. Tables that predate the numbering are made and widened by
// `create_and_migrate_schema`, which leaves this count alone.
#include <span>
#include <string>

#include "database/operation_result.h"
#include "database/sqlite_connection.h"

namespace kovarel {

struct StationMigration {
    int version;                             // the file's `user_version` once it has run
    std::span<const char* const> statements; // run in order, all or none
};

std::span<const StationMigration> station_migrations();

// Runs every migration the file has not had yet. A failure rolls its migration back, stops
// there and returns SQLite's text; the migrations before it stay done.
OperationResult run_station_migrations(Connection& connection);

} // namespace kovarel
