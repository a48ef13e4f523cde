// The station log in memories.db: its migration on a file as the console writes it today, the
// two-minute rule at the door, edits and deletes, the list and its search, and ADIF files out
// and in with the CSV imports' file rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/qso_log_store.h"
#include "database/station_database.h"
#include "database/station_migrations.h"
#include "database/text_file.h"
#include "raw_sqlite.h"
#include "scratch_directory.h"

using namespace kovarel;
using kovarel::testing::RawSqlite;
using kovarel::testing::ScratchDirectory;

namespace {

// Only call, date, time, band and mode vary. The frequency stays at 14,074,000 Hz even when a test
// passes "40m", so tests that expect a contact on another band to count as new depend on the band
// text, not on freq_hz. The id keeps its default, since the store hands out the real one.
QsoRecord contact(const char* call, const char* date, const char* time, const char* band = "20m",
                  const char* mode = "FT8") {
    QsoRecord q;
    q.call = call;
    q.qso_date = date;
    q.time_on = time;
    q.band = band;
    q.freq_hz = 14'074'000;
    q.mode = mode;
    q.source = std::string(qso_source_operator);
    return q;
}

// Keeps the order and any repeats, so comparing its result with a list of calls checks sorting and
// row count at once.
std::vector<std::string> calls_of(const std::vector<QsoRecord>& rows) {
    std::vector<std::string> calls;
    for (const QsoRecord& q : rows)
        calls.push_back(q.call);
    return calls;
}

// The station file as the console wrote it before the log: its four tables, a memory, a setting.
void write_todays_database() {
    // Opens memories.db by relative path, so a ScratchDirectory must already exist in the calling
    // test.
    RawSqlite db;
    // No user_version is set, so the file stays at SQLite's default of 0, which marks it as not
    // yet migrated.
    ASSERT_EQ(db.exec("CREATE TABLE memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT "
                      "NOT NULL, name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT "
                      "NULL, is_data INTEGER DEFAULT 0, filter INTEGER DEFAULT 1, preamp INTEGER "
                      "DEFAULT 0);"
                      "CREATE TABLE eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER "
                      "NOT NULL, station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT "
                      "NULL, target TEXT NOT NULL);"
                      "CREATE INDEX idx_eibi_freq ON eibi(frequency);"
                      "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                      "INSERT INTO memories (category, name, frequency, mode) VALUES "
                      "('Mes', 'Balise', 14100000, 'CW');"
                      "INSERT INTO eibi (frequency, station, time, language, target) VALUES "
                      "(6070, 'CFRX', '0000-2400', 'E', 'NAm');"
                      "INSERT INTO settings VALUES ('serial_port', '/dev/ttyUSB0');"),
              "");
}

// A UNION ALL needs the same number of columns in each part, so the shorter tables are padded with
// empty strings to eight. The leading letter tells which table a row came from, so a row that
// moved between tables would also show as a difference.
const char* const todays_rows_query =
    "SELECT 'm', category, name, frequency, mode, is_data, filter, preamp FROM memories UNION ALL "
    "SELECT 'e', frequency, station, time, language, target, '', '' FROM eibi UNION ALL "
    "SELECT 's', key, value, '', '', '', '', '' FROM settings";

TEST(StationLogMigration, AddsTheLogToTodaysDatabaseAndLeavesTheRestAlone) {
    ScratchDirectory scratch;
    write_todays_database();
    RawSqlite db;
    const std::vector<std::string> before = db.rows(todays_rows_query);
    // An index's row in sqlite_master carries its table's name in tbl_name, so this filter leaves
    // out the qso_log table together with its indexes. Filtering on name would let those indexes
    // through and the comparison after the migration would fail.
    const std::vector<std::string> schema_before =
        db.rows("SELECT name, sql FROM sqlite_master WHERE tbl_name != 'qso_log' ORDER BY name");

    (void)StationDatabase{}.init_and_load_memories();

    // The file already holds one memory, so the seeds must stay out as well: a seeded row would
    // show up here.
    EXPECT_EQ(db.rows(todays_rows_query), before);
    EXPECT_EQ(db.rows("SELECT name, sql FROM sqlite_master WHERE tbl_name != 'qso_log' "
                      "ORDER BY name"),
              schema_before);
    EXPECT_EQ(db.rows("PRAGMA user_version"), std::vector<std::string>{"1"});
    // group_concat folds the column names into a single row, so a missing, extra or misplaced
    // column fails this one comparison.
    EXPECT_EQ(db.rows("SELECT group_concat(name, ',') FROM pragma_table_info('qso_log')"),
              std::vector<std::string>{
                  "id,qso_date,time_on,qso_date_off,time_off,call,band,freq_hz,mode,submode,"
                  "rst_sent,rst_rcvd,name,gridsquare,comment,tx_pwr,station_callsign,"
                  "my_gridsquare,source"});

    // Run again: nothing left to do, nothing changed.
    QsoLogStore log("memories.db");
    // This contact is the witness for the second start: a migration that made the table afresh
    // would lose it, and the count below would be 0.
    ASSERT_TRUE(log.add_unless_logged(contact("F4ABC", "20270103", "174000")).result.ok());
    (void)StationDatabase{}.init_and_load_memories();
    EXPECT_EQ(log.oldest_first(std::nullopt).size(), 1u);
    EXPECT_EQ(db.rows(todays_rows_query), before);
}

// Index names are unique across a whole SQLite database, so an index of the same name on memories
// is enough to make the migration fail halfway, after its table has been made.
TEST(StationLogMigration, AFailingStepIsRolledBackAndReported) {
    ScratchDirectory scratch;
    write_todays_database();
    RawSqlite db;
    // An index of that name made by something else: the log's table is made, its index is not.
    ASSERT_EQ(db.exec("CREATE INDEX idx_qso_log_call ON memories(name);"), "");
    std::string error;
    // The migrations are run directly on a connection because init_and_load_memories returns
    // memories, not the result that this test has to inspect.
    auto connection = Connection::open("memories.db", error);
    ASSERT_TRUE(connection);
    const OperationResult result = run_station_migrations(*connection);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error->find("idx_qso_log_call"), std::string::npos) << *result.error;
    // The version must still be 0: were it raised in spite of the failure, the next start would
    // take the log for already made and not try again.
    EXPECT_EQ(db.rows("PRAGMA user_version"), std::vector<std::string>{"0"});
    // SQLite's CREATE TABLE takes part in transactions, so the rollback removes the table that had
    // been made before the index failed.
    EXPECT_TRUE(db.rows("SELECT name FROM sqlite_master WHERE name = 'qso_log'").empty());
}

TEST(StationLogStore, OneContactArrivingTwiceIsStoredOnce) {
    ScratchDirectory scratch;
    QsoLogStore log("memories.db");
    const QsoAddResult first = log.add_unless_logged(contact("F4ABC", "20270103", "174000"));
    ASSERT_TRUE(first.result.ok()) << *first.result.error;
    EXPECT_FALSE(first.duplicate);
    EXPECT_GT(first.id, 0);
    // The same contact as its ADIF record brings it a moment later, in another case.
    const QsoAddResult again = log.add_unless_logged(contact("f4abc", "20270103", "174045"));
    // A duplicate is reported as success with the flag set, so callers must read duplicate to know
    // whether a row was written. Here 17:40:45 is 45 seconds after the stored contact and the call
    // differs only in case.
    EXPECT_TRUE(again.result.ok());
    EXPECT_TRUE(again.duplicate);
    // Another band, or three minutes later: another contact.
    EXPECT_FALSE(log.add_unless_logged(contact("F4ABC", "20270103", "174000", "40m")).duplicate);
    // 17:43:00 is 180 seconds after 17:40:00, outside the two minutes, though call, band and mode
    // are the same.
    EXPECT_FALSE(log.add_unless_logged(contact("F4ABC", "20270103", "174300")).duplicate);
    EXPECT_EQ(log.oldest_first(std::nullopt).size(), 3u);
}

// A contact of the burst has to be compared with the rows already stored and also with those
// earlier in the same burst. F4ABC at 17:40:30 repeats the stored row, while dl1aa at 17:41:30
// repeats DL1AA at 17:41:00, which was not in the log before the call.
TEST(StationLogStore, ABurstIsWrittenInOneGoEachContactOnce) {
    ScratchDirectory scratch;
    QsoLogStore log("memories.db");
    ASSERT_TRUE(log.add_unless_logged(contact("F4ABC", "20270103", "174000")).result.ok());
    const std::vector<QsoRecord> burst{
        contact("DL1AA", "20270103", "174100"), contact("F4ABC", "20270103", "174030"),
        contact("dl1aa", "20270103", "174130"), contact("EA3XYZ", "20270103", "174200")};
    const std::vector<QsoAddResult> added = log.add_all_unless_logged(burst);
    ASSERT_EQ(added.size(), 4u);
    std::vector<bool> duplicates;
    for (const QsoAddResult& a : added) {
        EXPECT_TRUE(a.result.ok());
        duplicates.push_back(a.duplicate);
    }
    // Results come back in the order of the input, one for each contact, so the caller can match
    // them by position.
    EXPECT_EQ(duplicates, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(calls_of(log.oldest_first(std::nullopt)),
              (std::vector<std::string>{"F4ABC", "DL1AA", "EA3XYZ"}));
}

TEST(StationLogStore, ListedNewestFirstSearchedEditedAndDeleted) {
    ScratchDirectory scratch;
    QsoLogStore log("memories.db");
    for (const QsoRecord& q :
         {contact("F4ABC", "20270102", "120000"), contact("DL1AA", "20270103", "080000"),
          contact("F4ABD", "20270103", "090000"), contact("EA_1X", "20270101", "090000")})
        ASSERT_TRUE(log.add_unless_logged(q).result.ok());
    // The contacts were added in mixed date order, so this order can only come from sorting by
    // date and then time: F4ABD at 09:00 precedes DL1AA at 08:00 on the same day.
    EXPECT_EQ(calls_of(log.newest_first("", 10)),
              (std::vector<std::string>{"F4ABD", "DL1AA", "F4ABC", "EA_1X"}));
    EXPECT_EQ(calls_of(log.newest_first("", 2)), (std::vector<std::string>{"F4ABD", "DL1AA"}));
    EXPECT_EQ(calls_of(log.newest_first("f4a", 10)), (std::vector<std::string>{"F4ABD", "F4ABC"}));
    // The underscore is searched for as itself. As a LIKE wildcard it would match any character
    // and bring back all four contacts.
    EXPECT_EQ(calls_of(log.newest_first("_", 10)), (std::vector<std::string>{"EA_1X"}));

    // The record read back carries the stored id, which is how update and remove below find the
    // row. A record built by contact would not have it.
    QsoRecord edited = log.newest_first("DL1AA", 1).at(0);
    edited.name = "Hans";
    edited.rst_rcvd = "-07";
    ASSERT_TRUE(log.update(edited).ok());
    EXPECT_EQ(log.newest_first("DL1AA", 1).at(0), edited);

    ASSERT_TRUE(log.remove(edited.id).ok());
    EXPECT_EQ(calls_of(log.newest_first("", 10)),
              (std::vector<std::string>{"F4ABD", "F4ABC", "EA_1X"}));
    // The order here is the order of adding, neither newest nor oldest first: F4ABC, F4ABD, then
    // EA_1X, which has the earliest date. The deleted DL1AA no longer counts as worked.
    EXPECT_EQ(log.worked(),
              (std::vector<WorkedContact>{
                  {"F4ABC", "20m", "FT8"}, {"F4ABD", "20m", "FT8"}, {"EA_1X", "20m", "FT8"}}));
}

TEST(StationLogAdif, ExportOfARangeComesBackInAnotherLogAsDuplicatesInTheFirst) {
    ScratchDirectory scratch;
    QsoLogStore log("memories.db");
    for (const QsoRecord& q :
         {contact("F4ABC", "20270101", "120000"), contact("DL1AA", "20270102", "080000"),
          contact("F4ABD", "20270103", "090000")})
        ASSERT_TRUE(log.add_unless_logged(q).result.ok());
    const AdifHeader header{"16.0.10", "20270103 180000"};
    // Both ends of the range are included: the contacts of 2 and 3 January are written and that of
    // 1 January is left out.
    ASSERT_TRUE(log.export_adif("range.adi", QsoDateRange{"20270102", "20270103"}, header).ok());

    // A store on a new file is usable at once, without a StationDatabase having prepared it.
    QsoLogStore other("other.db");
    const AdifImportResult into_other = other.import_adif("range.adi");
    ASSERT_TRUE(into_other.result.ok()) << *into_other.result.error;
    EXPECT_EQ(into_other.added, 2u);
    const std::vector<QsoRecord> imported = other.oldest_first(std::nullopt);
    EXPECT_EQ(calls_of(imported), (std::vector<std::string>{"DL1AA", "F4ABD"}));
    // The contact was logged with the operator source, so the import sets its own source on the
    // rows it adds.
    EXPECT_EQ(imported.at(0).source, qso_source_import);

    const AdifImportResult back = log.import_adif("range.adi");
    ASSERT_TRUE(back.result.ok());
    EXPECT_EQ(back.added, 0u);
    EXPECT_EQ(back.duplicates, 2u);
    EXPECT_EQ(log.oldest_first(std::nullopt).size(), 3u);
}

// TIME_ON may have four or six digits: 1740 stands for 17:40:00, so 174100 is 60 seconds later and
// a duplicate of the record before it in the same file. The third record has a call but no date,
// time, band or mode, so it is counted as incomplete without failing the import.
TEST(StationLogAdif, DuplicatesInsideOneFileCountOnce) {
    ScratchDirectory scratch;
    ASSERT_TRUE(write_whole_file("twice.adi",
                                 "<EOH><CALL:5>F4ABC<QSO_DATE:8>20270103<TIME_ON:4>1740<BAND:3>20m"
                                 "<MODE:2>CW<EOR><CALL:5>F4ABC<QSO_DATE:8>20270103"
                                 "<TIME_ON:6>174100<BAND:3>20m<MODE:2>CW<EOR><CALL:5>F4ABC<EOR>")
                    .ok());
    const AdifImportResult result = QsoLogStore("memories.db").import_adif("twice.adi");
    ASSERT_TRUE(result.result.ok());
    EXPECT_EQ(result.added, 1u);
    EXPECT_EQ(result.duplicates, 1u);
    EXPECT_EQ(result.incomplete, 1u);
}

TEST(StationLogAdif, FilesThatCannotBeImportedWriteNothing) {
    ScratchDirectory scratch;
    QsoLogStore log("memories.db");
    ASSERT_TRUE(log.add_unless_logged(contact("F4ABC", "20270103", "174000")).result.ok());
    ASSERT_TRUE(write_whole_file("memories.csv", "category;name\nMes;Balise\n").ok());
    // The second CALL announces nine characters but the file ends after two.
    ASSERT_TRUE(write_whole_file("cut.adi", "<EOH><CALL:5>DL1AA<EOR><CALL:9>F4").ok());
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so an import that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo("pipe.adi", 0600), 0);
    {
        ASSERT_TRUE(write_whole_file("big.adi", "<EOH>").ok());
        // Growing the file this way gives it 67,108,865 bytes, one more than 64 MiB, without
        // writing that much data.
        std::filesystem::resize_file("big.adi", (std::uintmax_t{64} << 20) + 1);
    }
    for (const char* file : {"memories.csv", "cut.adi", "pipe.adi", "big.adi", "absent.adi"}) {
        const AdifImportResult result = log.import_adif(file);
        // A fatal check, because the next line reads the error text, which exists only on failure.
        ASSERT_FALSE(result.result.ok()) << file;
        // rfind with position 0 tests only the start of the text, so this checks the prefix.
        EXPECT_EQ(result.result.error->rfind("Erreur : ", 0), 0u) << *result.result.error;
        EXPECT_EQ(result.added, 0u);
    }
    EXPECT_EQ(calls_of(log.oldest_first(std::nullopt)), std::vector<std::string>{"F4ABC"});
}

} // namespace
