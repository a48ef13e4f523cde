/*
 * Brings a station file up to date by comparing its `user_version` with a table of numbered steps
 * and running those above it. Each step's statements and its new number are committed together, so
 * a failed step is tried again on the next run.
 */
#include "database/station_migrations.h"

#include <array>

#include "database/qso_log_sql.h"
#include "database/station_sql.h"

namespace kovarel {

namespace {

constexpr std::array<const char*, 3> station_log_statements{
    sql::create_qso_log_table, sql::create_qso_log_call_index, sql::create_qso_log_start_index};

// Keep versions ascending: the loop runs them in table order, and each one overwrites the file's
// number. The spans point at arrays that live as long as the program.
constexpr std::array<StationMigration, 1> migrations{{
    {1, station_log_statements},
}};

// Returns -1 when the number cannot be read, which stays distinct from 0, SQLite's value for a
// file that never set one.
int file_version(Connection& connection) {
    std::string error;
    auto version = connection.prepare("PRAGMA user_version", error);
    if (!version || version->step() != StepResult::Row) return -1;
    return static_cast<int>(version->column_integer(0).value_or(-1));
}

} // namespace

std::span<const StationMigration> station_migrations() {
    return migrations;
}

OperationResult run_station_migrations(Connection& connection) {
    const int done = file_version(connection);
    if (done < 0) return OperationResult::failure(connection.last_error());
    for (const StationMigration& migration : migrations) {
        // With 0 in the file, version 1 runs; with 1 or more, it is skipped.
        if (migration.version <= done) continue;
        if (auto error = connection.execute(sql::begin_immediate))
            return OperationResult::failure(*error);
        std::optional<std::string> error;
        for (const char* statement : migration.statements)
            if ((error = connection.execute(statement))) break;
        const std::string set_version =
            "PRAGMA user_version = " + std::to_string(migration.version);
        if (!error) error = connection.execute(set_version.c_str());
        if (!error) error = connection.execute("COMMIT");
        if (error) {
            (void)connection.execute("ROLLBACK"); // the failure above is the one reported
            return OperationResult::failure(*error);
        }
    }
    return OperationResult::success();
}

} // namespace kovarel
