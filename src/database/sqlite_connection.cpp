#include "database/sqlite_connection.h"

#include <sqlite3.h>

#include <limits>

#include "support/unicode_text.h"

namespace kovarel {

void Connection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void Statement::Finalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

std::optional<Connection> Connection::open(const char* path, std::string& error,
                                           std::chrono::milliseconds busy_wait) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    Connection connection(db);
    sqlite3_busy_timeout(db, static_cast<int>(busy_wait.count()));
    // A file that cannot switch (read-only medium, not a database) still serves what it can.
    // Ignorable: without WAL the file keeps SQLite's rollback journal, as safe, only slower.
    (void)connection.execute("PRAGMA journal_mode = WAL;");
    return connection;
}

std::optional<std::string> Connection::execute(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) return last_error();
    return std::nullopt;
}

bool Connection::row_refused() const {
    return last_error_code() == SQLITE_CONSTRAINT;
}

std::optional<Statement> Connection::prepare(std::string_view sql, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        error = last_error();
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    return Statement(stmt);
}

std::string Connection::last_error() const {
    return sqlite3_errmsg(db_.get());
}

int Connection::last_error_code() const {
    return sqlite3_errcode(db_.get()) & 0xff;
}

bool Statement::bind_text(int index, std::string_view text) {
    return sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool Statement::bind_int64(int index, std::int64_t value) {
    return sqlite3_bind_int64(stmt_.get(), index, value) == SQLITE_OK;
}

bool Statement::bind_frequency(int index, std::uint64_t hertz) {
    if (hertz > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
    return bind_int64(index, static_cast<std::int64_t>(hertz));
}

StepResult Statement::step() {
    switch (sqlite3_step(stmt_.get())) {
    case SQLITE_ROW:
        return StepResult::Row;
    case SQLITE_DONE:
        return StepResult::Done;
    default:
        return StepResult::Failed;
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

std::optional<std::int64_t> Statement::column_integer(int column) const {
    if (sqlite3_column_type(stmt_.get(), column) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(stmt_.get(), column);
}

std::optional<std::string> Statement::column_text(int column) const {
    if (sqlite3_column_type(stmt_.get(), column) != SQLITE_TEXT) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
    const int size = sqlite3_column_bytes(stmt_.get(), column);
    std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(size));
    if (!is_valid_utf8(text)) return std::nullopt;
    return std::string(text);
}

} // namespace kovarel
