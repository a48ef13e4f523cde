#include "database/eibi_import.h"

#include <sqlite3.h>

#include <string>

#include "database/eibi_schedule_parser.h"
#include "database/sqlite_connection.h"
#include "database/station_sql.h"

namespace kovarel {

EibiImportOutcome import_eibi_schedule(std::string_view text) {
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return {EibiImportStatus::OpenFailed};
    if (connection->execute(sql::begin_deferred)) return {EibiImportStatus::TransactionFailed};

    // The delete takes the write lock. If it cannot, every insert would fail too and the commit
    // would report a success that changed nothing: stop here with the table as it was.
    if (connection->execute(sql::delete_all_eibi)) {
        const int code = connection->last_error_code();
        (void)connection->execute(sql::roll_back_transaction); // the status says what failed
        const bool locked = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        return {locked ? EibiImportStatus::TableLocked : EibiImportStatus::TransactionFailed};
    }

    auto insert = connection->prepare(sql::insert_eibi, error);
    if (!insert) {
        (void)connection->execute(sql::roll_back_transaction); // the status says what failed
        return {EibiImportStatus::TransactionFailed};
    }
    std::int32_t attempted = 0;
    bool database_failed = false;
    for_each_schedule_line(text, [&](std::string_view line) {
        if (database_failed) return;
        const auto parsed = parse_eibi_line(line);
        if (!parsed) return;
        // A line the table cannot hold (frequency beyond the storable range, a broken
        // constraint) is left out but still counts; the database failing on it ends the import.
        if (insert->bind_frequency(1, parsed->frequency) && insert->bind_text(2, parsed->station) &&
            insert->bind_text(3, parsed->time) && insert->bind_text(4, parsed->language) &&
            insert->bind_text(5, parsed->target) && insert->step() == StepResult::Failed &&
            !connection->row_refused())
            database_failed = true;
        insert->reset();
        ++attempted;
    });
    if (database_failed) {
        (void)connection->execute(sql::roll_back_transaction); // the failure is the one reported
        return {EibiImportStatus::TransactionFailed, attempted};
    }
    if (connection->execute(sql::commit_transaction)) {
        (void)connection->execute(sql::roll_back_transaction); // the status says what failed
        return {EibiImportStatus::CommitFailed, attempted};
    }
    return {EibiImportStatus::Imported, attempted};
}

} // namespace kovarel
