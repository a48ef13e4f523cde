#include "database/csv_backup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/csv_format.h"
#include "support/decimal_numbers.h"
#include "database/memory_columns.h"
#include "database/sqlite_connection.h"
#include "database/station_database.h"
#include "database/station_rows.h"
#include "database/station_sql.h"
#include "database/text_file.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {

constexpr std::string_view memories_csv_header =
    "category;name;frequency;mode;is_data;filter;preamp\n";
constexpr std::string_view settings_csv_header = "key;value\n";
constexpr std::string_view eibi_csv_header = "frequency;station;time;language;target\n";

// Appends fields joined by ";" and an LF.
void append_row(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out.push_back(';');
        out.append(field);
        first = false;
    }
    out.push_back('\n');
}

using Fields = std::vector<std::string>;
using BindFields = bool (*)(Statement&, const Fields&);

bool bind_memory_fields(Statement& insert, const Fields& fields) {
    const auto optional_field = [&](std::size_t index) -> std::string_view {
        return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
    };
    const MemoryColumns columns{
        fields[0],
        fields[1],
        parse_unsigned_decimal(fields[2]).value_or(0),
        fields[3],
        parse_i32_decimal(optional_field(4)).value_or(0),
        parse_u8_decimal(optional_field(5)).value_or(1),
        parse_u8_decimal(optional_field(6)).value_or(0),
    };
    return bind_memory_columns(insert, columns);
}

bool bind_eibi_fields(Statement& insert, const Fields& fields) {
    return insert.bind_frequency(1, parse_unsigned_decimal(fields[0]).value_or(0)) &&
           insert.bind_text(2, fields[1]) && insert.bind_text(3, fields[2]) &&
           insert.bind_text(4, fields[3]) && insert.bind_text(5, fields[4]);
}

// "c;\"stray;7100000;USB" read without its quotes would have the four fields of a memory;
// with them it has two. Such a record is lost to a quoting mistake, not short by design.
bool lost_to_quoting(const CsvRecord& record, std::size_t fields, std::size_t minimum_fields) {
    if (!record.quoting_error || fields >= minimum_fields) return false;
    const auto separators = std::count(record.text.begin(), record.text.end(), ';');
    return static_cast<std::size_t>(separators) + 1 >= minimum_fields;
}

std::string quoting_error_text(std::size_t line) {
    return "Erreur de guillemets à la ligne " + std::to_string(line) + " : fichier non importé.";
}

// What an import expects of a file: the header its export writes, and the fewest fields a row
// needs. The memories' last three columns came later: a header that stops after "mode" is an
// older backup of the same table.
struct CsvKind {
    std::string_view header;
    std::size_t minimum_fields;
    const char* table_text; // "ce fichier n'est pas une sauvegarde de {}"
};

constexpr CsvKind memories_csv{memories_csv_header, 4, "mémoires"};
constexpr CsvKind settings_csv{settings_csv_header, 2, "réglages"};
constexpr CsvKind eibi_csv{eibi_csv_header, 5, "la base EiBi"};

// True when the header names the table's columns in order: all of them, or, for a table that
// gained columns, at least the ones a row needs. Spaces around names and a spreadsheet's
// byte-order mark are forgiven.
bool header_matches(std::string_view record, const CsvKind& kind) {
    constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";
    if (record.starts_with(utf8_byte_order_mark)) record.remove_prefix(utf8_byte_order_mark.size());
    std::string_view expected_text = kind.header;
    expected_text.remove_suffix(1); // the LF
    const Fields expected = csv_split(expected_text);
    const Fields found = csv_split(record);
    if (found.size() < kind.minimum_fields || found.size() > expected.size()) return false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (trim_white_space(found[i]) != expected[i]) return false;
    }
    return true;
}

// The file's records after the header, split into fields; those with fewer than the kind's
// fields are left out. A file whose header is not the table's fails whole (the settings
// backup imported as memories would otherwise empty the memories), and so does a record that
// a quoting mistake left short, so an import never reports success with rows silently missing.
std::optional<std::vector<Fields>> read_csv_rows(const std::filesystem::path& file,
                                                 const CsvKind& kind, std::string& error) {
    const std::size_t minimum_fields = kind.minimum_fields;
    const auto text = read_utf8_file(file, error);
    if (!text) return std::nullopt;
    const std::vector<CsvRecord> records = split_csv_records(*text);
    if (records.empty() || !header_matches(records[0].text, kind)) {
        error = std::string("ce fichier n'est pas une sauvegarde de ") + kind.table_text + ".";
        return std::nullopt;
    }
    std::vector<Fields> rows;
    for (std::size_t i = 1; i < records.size(); ++i) {
        Fields fields = csv_split(records[i].text);
        if (lost_to_quoting(records[i], fields.size(), minimum_fields)) {
            error = quoting_error_text(records[i].line);
            return std::nullopt;
        }
        if (fields.size() >= minimum_fields) rows.push_back(std::move(fields));
    }
    return rows;
}

struct TableReplacement {
    const char* delete_all;
    const char* insert;
    const CsvKind& kind;
    BindFields bind;
};

// Replaces a whole table with the file's rows in one transaction. A row the table refuses (a
// field it cannot hold, a broken constraint) is left out. If the old rows cannot be deleted
// (another writer holds the lock past the busy timeout) or the database fails on a row (full,
// I/O), nothing is written and the error is returned rather than a success that changed
// nothing or part of the file.
OperationResult replace_table_from_file(const std::filesystem::path& file,
                                        const TableReplacement& table) {
    std::string error;
    const auto rows = read_csv_rows(file, table.kind, error);
    if (!rows) return OperationResult::failure(error);

    auto connection = Connection::open_station(error);
    if (!connection) return OperationResult::failure(error);
    if (auto failed = connection->execute(sql::begin_deferred))
        return OperationResult::failure(*failed);
    const auto roll_back_with = [&](std::string reason) {
        // The first failure is the one reported; a connection closed in a transaction rolls
        // it back anyway.
        (void)connection->execute(sql::roll_back_transaction);
        return OperationResult::failure(std::move(reason));
    };
    if (auto failed = connection->execute(table.delete_all)) return roll_back_with(*failed);

    auto insert = connection->prepare(table.insert, error);
    if (!insert) return roll_back_with(error);
    for (const Fields& fields : *rows) {
        const bool written = !table.bind(*insert, fields) ||
                             insert->step() != StepResult::Failed || connection->row_refused();
        const std::string failure = written ? std::string() : connection->last_error();
        insert->reset();
        if (!written) return roll_back_with(failure);
    }
    if (auto failed = connection->execute(sql::commit_transaction)) return roll_back_with(*failed);
    return OperationResult::success();
}

} // namespace

OperationResult export_memories_csv(const std::filesystem::path& file) {
    std::string out(memories_csv_header);
    for (const MemoryRecord& memory : StationDatabase{}.load_memories()) {
        append_row(out, {csv_escape(memory.category), csv_escape(memory.name),
                         std::to_string(memory.frequency), mode_name(memory.mode),
                         memory.is_data ? "1" : "0", std::to_string(memory.filter),
                         std::to_string(memory.preamp)});
    }
    return write_whole_file(file, out);
}

OperationResult export_settings_csv(const std::filesystem::path& file) {
    std::string out(settings_csv_header);
    for (const auto& [key, value] : StationDatabase{}.load_settings())
        append_row(out, {csv_escape(key), csv_escape(value)});
    return write_whole_file(file, out);
}

OperationResult export_eibi_csv(const std::filesystem::path& file) {
    std::string error;
    auto connection = Connection::open_station(error);
    if (!connection) return OperationResult::failure(error);
    auto query = connection->prepare(sql::select_all_eibi, error);
    if (!query) return OperationResult::failure(error);

    std::string out(eibi_csv_header);
    while (query->step() == StepResult::Row) {
        const auto entry = read_eibi_row(*query);
        if (!entry) continue;
        append_row(out, {std::to_string(entry->frequency), csv_escape(entry->station),
                         csv_escape(entry->time), csv_escape(entry->language),
                         csv_escape(entry->target)});
    }
    return write_whole_file(file, out);
}

OperationResult import_memories_csv(const std::filesystem::path& file) {
    return replace_table_from_file(
        file, {sql::delete_all_memories, sql::insert_memory, memories_csv, bind_memory_fields});
}

OperationResult import_eibi_csv(const std::filesystem::path& file) {
    return replace_table_from_file(
        file, {sql::delete_all_eibi, sql::insert_eibi, eibi_csv, bind_eibi_fields});
}

OperationResult import_settings_csv(const std::filesystem::path& file) {
    std::string error;
    const auto rows = read_csv_rows(file, settings_csv, error);
    if (!rows) return OperationResult::failure(error);
    // A merge, one connection per line: a line the table refuses is left out and the keys
    // absent from the file keep their values. A database that cannot be opened or written
    // ends the import with its error; the lines before it stay merged.
    for (const Fields& fields : *rows) {
        auto connection = Connection::open_station(error);
        if (!connection) return OperationResult::failure(error);
        auto upsert = connection->prepare(sql::upsert_setting, error);
        if (!upsert) return OperationResult::failure(error);
        upsert->bind_text(1, fields[0]);
        upsert->bind_text(2, fields[1]);
        if (upsert->step() == StepResult::Failed && !connection->row_refused())
            return OperationResult::failure(connection->last_error());
    }
    return OperationResult::success();
}

} // namespace kovarel
