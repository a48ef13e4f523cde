/*
 * Keeps the contact log in SQLite and exchanges it with ADIF files. No connection outlives the
 * public call that opened it, and the migrations run on each one before the log is used. A single
 * field table drives the column list, the insert and update texts, the binding and the reading, so
 * these must agree on one order: the text fields, then `freq_hz`. Adding and importing begin their
 * transaction before they look for known contacts and insert within it, so the duplicate check and
 * the inserts belong together and a failure undoes the whole batch.
 */
#include "database/qso_log_store.h"

#include <algorithm>
#include <map>
#include <set>

#include <sqlite3.h>

#include "database/station_migrations.h"
#include "database/station_sql.h"
#include "database/text_file.h"

namespace kovarel {

namespace {

// "qso_date, time_on, …, source, freq_hz": the record's columns in the field table's order.
std::string column_list() {
    std::string columns;
    for (const QsoTextField& field : qso_text_fields) {
        columns += field.name;
        columns += ", ";
    }
    // The frequency is not in the table of text fields, so it is appended here; binding and
    // reading also take it last.
    return columns + "freq_hz";
}

const std::string& select_columns() {
    // Built once, on first use. The trailing space lets callers append a WHERE or ORDER BY clause
    // directly.
    static const std::string text = "SELECT id, " + column_list() + " FROM qso_log ";
    return text;
}

const std::string& insert_statement() {
    static const std::string text = [] {
        std::string values;
        // One placeholder per text field and one more for `freq_hz`: two text fields would give
        // "?1, ?2, ?3".
        for (std::size_t i = 1; i <= qso_text_fields.size() + 1; ++i)
            values += (i > 1 ? ", ?" : "?") + std::to_string(i);
        return "INSERT INTO qso_log (" + column_list() + ") VALUES (" + values + ")";
    }();
    return text;
}

const std::string& update_statement() {
    static const std::string text = [] {
        std::string sets;
        int index = 1;
        for (const QsoTextField& field : qso_text_fields)
            sets += std::string(field.name) + " = ?" + std::to_string(index++) + ", ";
        sets += "freq_hz = ?" + std::to_string(index++);
        // The id takes the number after the frequency. With two text fields the frequency would be
        // ?3 and the id ?4, which is the text field count plus 2, as `update` binds it.
        return "UPDATE qso_log SET " + sets + " WHERE id = ?" + std::to_string(index);
    }();
    return text;
}

// Binds the record's fields from parameter 1 in the column order; false when one is refused.
bool bind_record(Statement& statement, const QsoRecord& qso) {
    int index = 1;
    for (const QsoTextField& field : qso_text_fields)
        if (!statement.bind_text(index++, qso.*field.member)) return false;
    // After the loop `index` is the text field count plus 1, the place of `freq_hz` in both
    // statements.
    return statement.bind_frequency(index, qso.freq_hz);
}

// Expects a row of `select_columns`: the id in column 0, then the text fields, then the frequency.
// A NULL text reads as empty.
QsoRecord read_record(const Statement& row) {
    QsoRecord qso;
    qso.id = row.column_integer(0).value_or(0);
    int column = 1;
    for (const QsoTextField& field : qso_text_fields)
        qso.*field.member = row.column_text(column++).value_or("");
    // A negative stored value becomes 0; cast directly, -1 would turn into 18446744073709551615
    // Hz.
    qso.freq_hz = static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, row.column_integer(column).value_or(0)));
    return qso;
}

// A failed migration counts as a failed open: the connection is dropped and its error text passed
// on.
std::optional<Connection> open_log(const std::filesystem::path& database, std::string& error) {
    auto connection = Connection::open(database.string().c_str(), error);
    if (!connection) return std::nullopt;
    const OperationResult migrated = run_station_migrations(*connection);
    if (!migrated.ok()) {
        error = *migrated.error;
        return std::nullopt;
    }
    return connection;
}

// `texts` are bound in order to ?1, ?2 and so on. A failed prepare or bind gives an empty list,
// and a step that fails ends the list with the rows read so far.
std::vector<QsoRecord> read_rows(Connection& connection, const std::string& sql,
                                 const std::vector<std::string>& texts) {
    std::vector<QsoRecord> rows;
    std::string error;
    auto query = connection.prepare(sql, error);
    if (!query) return rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!query->bind_text(int(i) + 1, texts[i])) return rows;
    while (query->step() == StepResult::Row)
        rows.push_back(read_record(*query));
    return rows;
}

std::vector<QsoRecord> rows_in_range(Connection& connection,
                                     const std::optional<QsoDateRange>& range) {
    if (!range)
        return read_rows(connection, select_columns() + "ORDER BY qso_date, time_on, id", {});
    // Dates are compared as text, with both ends included. The id settles the order of contacts
    // that started at the same time.
    return read_rows(connection,
                     select_columns() +
                         "WHERE qso_date >= ?1 AND qso_date <= ?2 ORDER BY qso_date, time_on, id",
                     {range->first, range->last});
}

// The contacts already known, by call, band and mode, with their starts: the two-minute rule
// looks only at the few of one key.
class KnownContacts {
  public:
    void add(const QsoRecord& qso) { by_key_[key(qso)].push_back(qso); }
    bool holds(const QsoRecord& qso) const {
        const auto found = by_key_.find(key(qso));
        if (found == by_key_.end()) return false;
        // An equal key is not enough: `same_contact` decides between the contacts that share it.
        return std::any_of(found->second.begin(), found->second.end(),
                           [&](const QsoRecord& known) { return same_contact(known, qso); });
    }

  private:
    static std::string key(const QsoRecord& qso) {
        // The separator keeps neighbouring fields apart: without it "AB" with "C" and "A" with
        // "BC" would give the same key.
        std::string text = qso.call + '\x1f' + qso.band + '\x1f' + worked_mode(qso);
        // Folding ASCII letters makes the key ignore case, in line with the NOCASE lookup that
        // supplies the stored rows.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
        return text;
    }
    std::map<std::string, std::vector<QsoRecord>> by_key_;
};

// Opens no transaction of its own, so the caller decides whether a failure also undoes earlier
// inserts. An INSERT returns no rows, so a successful step ends as Done.
OperationResult insert(Connection& connection, const QsoRecord& qso) {
    std::string error;
    auto statement = connection.prepare(insert_statement(), error);
    if (!statement) return OperationResult::failure(error);
    if (!bind_record(*statement, qso) || statement->step() != StepResult::Done)
        return OperationResult::failure(connection.last_error());
    return OperationResult::success();
}

std::string upper_call(std::string_view call) {
    std::string text(call);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return text;
}

} // namespace

// A mode "MFSK" with submode "FT4" gives "MFSK/FT4". The duplicate key and the worked list both
// use this form, so a change here alters both.
std::string worked_mode(const QsoRecord& qso) {
    return qso.submode.empty() ? qso.mode : qso.mode + "/" + qso.submode;
}

QsoAddResult QsoLogStore::add_unless_logged(const QsoRecord& qso) const {
    // The batch gives one result per contact on every path, so `front` has an element here.
    return add_all_unless_logged(std::span(&qso, 1)).front();
}

std::vector<QsoAddResult>
QsoLogStore::add_all_unless_logged(std::span<const QsoRecord> contacts) const {
    // The batch stands or falls as a whole, so one failure becomes the result of each contact,
    // including those inserted before it.
    const auto every = [&](OperationResult result) {
        return std::vector<QsoAddResult>(contacts.size(), QsoAddResult{std::move(result)});
    };
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return every(OperationResult::failure(error));
    // Begun before the first lookup so that the check for duplicates and the inserts share one
    // transaction.
    if (auto begin = connection->execute(sql::begin_immediate))
        return every(OperationResult::failure(*begin));
    std::vector<QsoAddResult> results;
    KnownContacts known;
    std::set<std::string> calls_read;
    for (const QsoRecord& qso : contacts) {
        // The stored rows of a call are read at its first appearance in the batch, whatever the
        // letter case. Later contacts with that call find them in `known`, along with those
        // inserted meanwhile.
        if (calls_read.insert(upper_call(qso.call)).second)
            for (const QsoRecord& row : read_rows(
                     *connection, select_columns() + "WHERE call = ?1 COLLATE NOCASE", {qso.call}))
                known.add(row);
        if (known.holds(qso)) {
            results.push_back({OperationResult::success(), true});
            continue;
        }
        const OperationResult inserted = insert(*connection, qso);
        if (!inserted.ok()) {
            (void)connection->execute("ROLLBACK"); // the insert's failure is the one reported
            return every(inserted);
        }
        // Makes a repeat later in the same batch count as already logged.
        known.add(qso);
        // SQLite keeps the last row id per connection, so it must be read before the next insert.
        results.push_back({inserted, false, sqlite3_last_insert_rowid(connection->handle())});
    }
    if (auto commit = connection->execute("COMMIT")) {
        (void)connection->execute("ROLLBACK");
        // The results gathered so far are discarded, because their row ids belong to inserts that
        // did not last.
        return every(OperationResult::failure(*commit));
    }
    return results;
}

OperationResult QsoLogStore::update(const QsoRecord& qso) const {
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return OperationResult::failure(error);
    auto statement = connection->prepare(update_statement(), error);
    if (!statement) return OperationResult::failure(error);
    // An id that matches no row also ends in success, since SQLite finishes such an UPDATE
    // normally.
    if (!bind_record(*statement, qso) ||
        !statement->bind_int64(int(qso_text_fields.size()) + 2, qso.id) ||
        statement->step() != StepResult::Done)
        return OperationResult::failure(connection->last_error());
    return OperationResult::success();
}

OperationResult QsoLogStore::remove(std::int64_t id) const {
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return OperationResult::failure(error);
    auto statement = connection->prepare("DELETE FROM qso_log WHERE id = ?1", error);
    if (!statement) return OperationResult::failure(error);
    // As with an update, deleting an id that does not exist is a success.
    if (!statement->bind_int64(1, id) || statement->step() != StepResult::Done)
        return OperationResult::failure(connection->last_error());
    return OperationResult::success();
}

std::vector<QsoRecord> QsoLogStore::newest_first(std::string_view call_part,
                                                 std::size_t limit) const {
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return {};
    // The typed text is matched as text: LIKE's wild cards in it are escaped.
    std::string pattern = "%";
    // A typed "5_A" becomes "%5\_A%", which matches a literal underscore. Empty text becomes "%%"
    // and matches every call.
    for (char c : call_part) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return read_rows(*connection,
                     select_columns() +
                         "WHERE call LIKE ?1 ESCAPE '\\' ORDER BY qso_date DESC, "
                         "time_on DESC, id DESC LIMIT " +
                         std::to_string(limit),
                     {pattern});
}

std::vector<QsoRecord> QsoLogStore::oldest_first(const std::optional<QsoDateRange>& range) const {
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return {};
    return rows_in_range(*connection, range);
}

std::vector<WorkedContact> QsoLogStore::worked() const {
    std::vector<WorkedContact> worked;
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return worked;
    // `upper` merges spellings of a call that differ in ASCII case before DISTINCT removes the
    // repeats.
    auto query =
        connection->prepare("SELECT DISTINCT upper(call), band, mode, submode FROM qso_log", error);
    if (!query) return worked;
    while (query->step() == StepResult::Row) {
        // Only the two mode fields are filled, to let `worked_mode` build the name by the same
        // rule as elsewhere.
        QsoRecord qso;
        qso.mode = query->column_text(2).value_or("");
        qso.submode = query->column_text(3).value_or("");
        worked.push_back({query->column_text(0).value_or(""), query->column_text(1).value_or(""),
                          worked_mode(qso)});
    }
    return worked;
}

OperationResult QsoLogStore::export_adif(const std::filesystem::path& file,
                                         const std::optional<QsoDateRange>& range,
                                         const AdifHeader& header) const {
    std::string error;
    auto connection = open_log(database_, error);
    if (!connection) return OperationResult::failure(error);
    // The contacts are collected in memory, oldest first, before the file is written.
    const std::vector<QsoRecord> contacts = rows_in_range(*connection, range);
    return write_whole_file(file, write_adif(contacts, header));
}

AdifImportResult QsoLogStore::import_adif(const std::filesystem::path& file) const {
    AdifImportResult outcome;
    std::string error;
    // The file is read and parsed before the database is opened, so an unreadable file never
    // starts a transaction.
    const std::optional<std::string> text = read_utf8_file(file, error);
    if (!text) {
        outcome.result = OperationResult::failure("Erreur : " + error);
        return outcome;
    }
    AdifReading reading = read_adif(*text);
    if (reading.error) {
        outcome.result = OperationResult::failure(*reading.error);
        return outcome;
    }
    auto connection = open_log(database_, error);
    if (!connection) {
        outcome.result = OperationResult::failure("Erreur : " + error);
        return outcome;
    }
    if (auto begin = connection->execute(sql::begin_immediate)) {
        outcome.result = OperationResult::failure("Erreur : " + *begin);
        return outcome;
    }
    KnownContacts known;
    // Loads the whole log once, where the batch add queries call by call.
    for (const QsoRecord& row : rows_in_range(*connection, std::nullopt))
        known.add(row);
    outcome.incomplete = reading.incomplete;
    for (QsoRecord& qso : reading.contacts) {
        // Repeats within the file count too: the same contact twice, imported into an empty log,
        // gives one added and one duplicate.
        if (known.holds(qso)) {
            ++outcome.duplicates;
            continue;
        }
        // Replaces whatever source the parsed contact carried.
        qso.source = std::string(qso_source_import);
        const OperationResult inserted = insert(*connection, qso);
        if (!inserted.ok()) {
            (void)connection->execute("ROLLBACK"); // the insert's failure is the one reported
            // A fresh result is returned, so the counts of contacts that were rolled back are not
            // reported.
            return {OperationResult::failure("Erreur : " + *inserted.error)};
        }
        known.add(qso);
        ++outcome.added;
    }
    if (auto commit = connection->execute("COMMIT")) {
        (void)connection->execute("ROLLBACK");
        return {OperationResult::failure("Erreur : " + *commit)};
    }
    return outcome;
}

} // namespace kovarel
