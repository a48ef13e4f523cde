#pragma once
// Thin owners of a SQLite connection and a prepared statement. Every station database
// operation opens its own connection, so these live only for the length of one call.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kovarel {

// The station file, relative to the working directory.
inline constexpr const char* station_database_file = "memories.db";

class Statement;

class Connection {
  public:
    // Opens `path` read-write (created when missing) with a busy timeout (5 s unless told) and
    // switches it to write-ahead logging; a failed WAL switch is ignored. On failure, `error`
    // gets SQLite's text.
    static std::optional<Connection> open(const char* path, std::string& error,
                                          std::chrono::milliseconds busy_wait = usual_busy_wait);
    // The same for the station file.
    static std::optional<Connection>
    open_station(std::string& error, std::chrono::milliseconds busy_wait = usual_busy_wait) {
        return open(station_database_file, error, busy_wait);
    }
    static constexpr std::chrono::milliseconds usual_busy_wait{5000};

    // Runs one statement without results; returns SQLite's error text on failure.
    std::optional<std::string> execute(const char* sql);
    std::optional<Statement> prepare(std::string_view sql, std::string& error);

    // The text and primary result code of the last failure on this connection.
    std::string last_error() const;
    int last_error_code() const;
    // After a failed step: the row itself broke one of the table's constraints (a NULL where
    // the table wants text), rather than the database failing (busy, full, read-only, I/O).
    bool row_refused() const;

    sqlite3* handle() const { return db_.get(); }

  private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    explicit Connection(sqlite3* db) : db_(db) {}
    std::unique_ptr<sqlite3, Closer> db_;
};

// Result of one step of a statement.
enum class StepResult { Row, Done, Failed };

class Statement {
  public:
    // Binding: parameter numbers start at 1. Each returns false when SQLite refuses the value.
    bool bind_text(int index, std::string_view text);
    bool bind_int64(int index, std::int64_t value);
    // Frequencies above the signed 64-bit range cannot be stored and refuse to bind.
    bool bind_frequency(int index, std::uint64_t hertz);

    StepResult step();
    // Ready for new bindings and a new execution.
    void reset();

    // Column readers follow the row rules of the station tables: a value reads only when its
    // stored type is the one asked for (and, for text, when it is valid UTF-8).
    std::optional<std::int64_t> column_integer(int column) const;
    std::optional<std::string> column_text(int column) const;

    sqlite3_stmt* handle() const { return stmt_.get(); }

  private:
    friend class Connection;
    struct Finalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

// Text for a frequency that cannot be bound.
inline constexpr const char* frequency_out_of_range_error =
    "frequency out of the signed 64-bit range";

} // namespace kovarel
