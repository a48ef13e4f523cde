#include "database/station_schema.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/seed_memories.h"
#include "database/station_migrations.h"
#include "database/station_sql.h"

namespace kovarel {

namespace {

std::vector<std::string> memory_column_names(Connection& connection) {
    std::vector<std::string> names;
    std::string error;
    auto info = connection.prepare(sql::list_memory_columns, error);
    if (!info) return names;
    while (info->step() == StepResult::Row) {
        if (auto name = info->column_text(1)) names.push_back(std::move(*name));
    }
    return names;
}

bool memory_table_is_empty(Connection& connection) {
    std::string error;
    auto count = connection.prepare(sql::count_memories, error);
    if (!count || count->step() != StepResult::Row) return true;
    return count->column_integer(0).value_or(0) == 0;
}

} // namespace

void create_and_migrate_schema(Connection& connection) {
    for (const char* statement : {sql::create_memories_table, sql::create_eibi_table,
                                  sql::create_eibi_index, sql::create_settings_table})
        // Ignorable here: a table that could not be made fails every later statement on it,
        // each with its own error where the operator sees it.
        (void)connection.execute(statement);

    const std::vector<std::string> columns = memory_column_names(connection);
    const std::pair<const char*, const char*> migrations[] = {{"is_data", sql::add_is_data_column},
                                                              {"filter", sql::add_filter_column},
                                                              {"preamp", sql::add_preamp_column}};
    for (const auto& [column, statement] : migrations) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            (void)connection.execute(statement); // as above: later statements report it
    }
    // As above: a migration that failed leaves its table missing, and each use of it says so.
    (void)run_station_migrations(connection);
}

void seed_memories_if_empty(Connection& connection) {
    if (!memory_table_is_empty(connection)) return;
    std::string error;
    auto insert = connection.prepare(sql::insert_memory, error);
    if (!insert) return;
    // One statement per row and no transaction: a failing row is skipped, the next one tried;
    // the examples are a convenience of the first run, never worth stopping it for.
    for (const MemoryColumns& seed : seed_memories()) {
        if (bind_memory_columns(*insert, seed)) (void)insert->step();
        insert->reset();
    }
}

} // namespace kovarel
