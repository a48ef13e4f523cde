/*
 * Checks the CSV export and import of three tables: memories, the EiBi schedule and the settings.
 * The tests prepare a file by hand or by an export, run the import, then read the tables back,
 * often through a second raw connection that shows the values as stored. Memories and schedule are
 * replaced as a whole, so a failure must leave the old rows in place. Settings are merged line by
 * line, so lines before a database failure stay. Files that are refused outright must change
 * nothing in any table.
 */
#include "database/csv_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "database/csv_format.h"
#include "database/eibi_import.h"
#include "database/station_database.h"
#include "raw_sqlite.h"
#include "record_printers.h"
#include "scratch_directory.h"

namespace kovarel {
namespace {

using testing::RawSqlite;
using testing::ScratchDirectory;
using Rows = std::vector<std::string>;

// The stream is a temporary, so the file is flushed and closed before the function returns. An
// existing file is overwritten, which lets tests reuse a name. Binary mode keeps line ends and
// invalid bytes as given.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing export shows up as a failed
// comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CsvBackupTest : public ::testing::Test {
  protected:
    // Creates the tables and seeds the memories. Tests that need an exact set of memories delete
    // the seeded rows first.
    void SetUp() override { db.init_and_load_memories(); }

    // Reads the stored columns directly, without the conversions that load_memories applies, and
    // in the order of insertion.
    Rows memory_rows() {
        return raw.rows("SELECT category, name, frequency, mode, is_data, filter, preamp "
                        "FROM memories ORDER BY id");
    }
    Rows eibi_rows() {
        return raw.rows("SELECT frequency, station, time, language, target FROM eibi ORDER BY id");
    }

    // Declared first, so the directory exists before the two connections are opened and is
    // destroyed after they are closed.
    ScratchDirectory scratch;
    StationDatabase db;
    RawSqlite raw;
};

TEST_F(CsvBackupTest, MemoriesExportWritesEscapedRowsAndImportsBackWithNewIds) {
    ASSERT_EQ(raw.exec("DELETE FROM memories"), "");
    ASSERT_TRUE(db.add_memory("Cat;1", "Say \"hi\"", 7100000, OperatingMode::Lsb, true, 2, 1).ok());
    ASSERT_TRUE(
        db.add_memory("Cat;1", "Two\nlines", 14074000, OperatingMode::Usb, false, 3, 0).ok());
    // Stored behind the back of add_memory to get values it would not write. The export shows them
    // as the program reads them: the lower-case mode becomes AM, 7 becomes 0 and the NULL filter
    // becomes 1, while the preamp 9 stays.
    ASSERT_EQ(raw.exec("INSERT INTO memories (category, name, frequency, mode, is_data, filter, "
                       "preamp) VALUES ('Odd', 'Stored oddly', 5, 'usb', 7, NULL, 9)"),
              "");
    const auto before = db.load_memories();

    ASSERT_TRUE(export_memories_csv("memories_backup.csv").ok());
    EXPECT_EQ(read_file("memories_backup.csv"),
              "category;name;frequency;mode;is_data;filter;preamp\n"
              "\"Cat;1\";\"Say \"\"hi\"\"\";7100000;LSB;1;2;1\n"
              "\"Cat;1\";\"Two\nlines\";14074000;USB;0;3;0\n"
              "Odd;Stored oddly;5;AM;0;1;9\n");

    ASSERT_TRUE(import_memories_csv("memories_backup.csv").ok());
    const auto after = db.load_memories();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The import deletes and inserts again, so no contact between old and new ids may be
        // assumed.
        EXPECT_NE(after[i].id, before[i].id);
        MemoryRecord same_id = after[i];
        // Takes over the old id so that one comparison covers all the other fields.
        same_id.id = before[i].id;
        EXPECT_EQ(same_id, before[i]);
    }
}

TEST_F(CsvBackupTest, MemoriesImportReadsEachLineByTheFieldRules) {
    // Lines with fewer than four fields are skipped, the blank one included. A frequency that
    // cannot be read as an unsigned whole number becomes 0, as with 7.1. The value
    // 18446744073709551615 does fit 64 unsigned bits but not SQLite's signed integer, so that line
    // is dropped. Missing or unreadable numbers fall back to 0, 1 and 0, a filter of 300 included,
    // and an eighth field is ignored.
    write_file("in.csv", "category;name;frequency;mode;is_data;filter;preamp\n"
                         "c;four fields;7100000;USB\n"
                         "c;three fields;1\n"
                         "\n"
                         "c;decimal frequency;7.1;usb\n"
                         "c;overflowing frequency;99999999999999999999;AM\n"
                         "c;unstorable frequency;18446744073709551615;AM\n"
                         "c;signed fields;+5;CW;-1;+2;3;extra\n"
                         "c;unreadable numbers;5;FM;x;300;y\n");
    ASSERT_TRUE(import_memories_csv("in.csv").ok());
    EXPECT_EQ(memory_rows(),
              (Rows{"c|four fields|7100000|USB|0|1|0", "c|decimal frequency|0|usb|0|1|0",
                    "c|overflowing frequency|0|AM|0|1|0", "c|signed fields|5|CW|-1|2|3",
                    "c|unreadable numbers|5|FM|0|1|0"}));
    const auto memories = db.load_memories();
    ASSERT_EQ(memories.size(), 5u);
    // The file's second line comes first here: load_memories does not return rows in the order of
    // insertion.
    EXPECT_EQ(memories[0].name, "decimal frequency");
    // The import stored the text usb unchanged; loading does not recognise the lower case and
    // falls back to AM.
    EXPECT_EQ(memories[0].mode, OperatingMode::Am);
}

// A valid header with no rows is a valid backup of an empty table. The table stays empty until the
// next initialisation, which finds no memories and seeds its 23.
TEST_F(CsvBackupTest, HeaderOnlyMemoriesFileEmptiesTheTableAndTheReloadSeedsIt) {
    write_file("header.csv", "category;name;frequency;mode;is_data;filter;preamp\n");
    ASSERT_TRUE(import_memories_csv("header.csv").ok());
    EXPECT_TRUE(memory_rows().empty());
    EXPECT_EQ(db.init_and_load_memories().size(), 23u);
}

TEST_F(CsvBackupTest, EibiImportSkipsShortLinesAndReadsCrLfLikeLf) {
    // Covers spaces that must be kept, a line one field short, an empty frequency that reads as 0,
    // a quoted separator, and a last line without a line end.
    const std::string lf = "frequency;station;time;language;target\n"
                           "6070000; Channel 292 ;0000-2400;G;Eu\n"
                           "1;2;3;4\n"
                           ";No frequency;0600-0700;E;Af\n"
                           "9420500;\"Quoted; name\";1200-1300;Gr;Eu";
    // The same text with each line end turned into CR LF. It must give identical rows, with no CR
    // left in the last field.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const Rows expected = {"6070000| Channel 292 |0000-2400|G|Eu", "0|No frequency|0600-0700|E|Af",
                           "9420500|Quoted; name|1200-1300|Gr|Eu"};
    // The second import runs on the table filled by the first. Equal rows both times also show
    // that the import replaces and does not append.
    for (const std::string& text : {lf, crlf}) {
        write_file("eibi.csv", text);
        ASSERT_TRUE(import_eibi_csv("eibi.csv").ok());
        EXPECT_EQ(eibi_rows(), expected);
    }
}

TEST_F(CsvBackupTest, EibiExportRoundTripsThroughImport) {
    // The row with frequency -1 cannot be read as a frequency. The export leaves it out and still
    // succeeds, so it is gone after the import.
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
                       "(7100000, 'BBC \"World\"; Service', '0600-0700', 'E', 'Af'), "
                       "(3985000, 'Radio Caroline', '0000-2400', 'E', 'UK'), "
                       "(-1, 'unreadable row', '0000-2400', 'E', 'UK')"),
              "");
    ASSERT_TRUE(export_eibi_csv("eibi_backup.csv").ok());
    EXPECT_EQ(read_file("eibi_backup.csv"),
              "frequency;station;time;language;target\n"
              "7100000;\"BBC \"\"World\"\"; Service\";0600-0700;E;Af\n"
              "3985000;Radio Caroline;0000-2400;E;UK\n");
    ASSERT_TRUE(import_eibi_csv("eibi_backup.csv").ok());
    EXPECT_EQ(eibi_rows(), (Rows{"7100000|BBC \"World\"; Service|0600-0700|E|Af",
                                 "3985000|Radio Caroline|0000-2400|E|UK"}));
}

TEST_F(CsvBackupTest, SettingsRoundTripAndImportMergesLineByLine) {
    // The third pair puts a separator in the key, and a quote and a line break in the value, so
    // both columns need quoting.
    const std::vector<SettingPair> pairs = {
        {"port_name", "COM3"}, {"theme", "Dark"}, {"odd;key", "va\"lue\nwith break"}};
    ASSERT_TRUE(db.save_settings(pairs).ok());
    ASSERT_TRUE(export_settings_csv("settings_backup.csv").ok());
    const std::string exported = read_file("settings_backup.csv");
    // Checks the start, the end and one entry, which leaves the order of the settings in the file
    // open.
    EXPECT_TRUE(exported.starts_with("key;value\n"));
    EXPECT_EQ(exported.back(), '\n');
    EXPECT_NE(exported.find("\"odd;key\";\"va\"\"lue\nwith break\"\n"), std::string::npos);

    // Changes one value so that the import has something to restore; without it the comparison
    // would pass even if nothing were imported.
    ASSERT_TRUE(db.save_settings(std::vector<SettingPair>{{"odd;key", "changed"}}).ok());
    ASSERT_TRUE(import_settings_csv("settings_backup.csv").ok());
    EXPECT_EQ(db.load_settings(), (SettingsMap(pairs.begin(), pairs.end())));

    // When a key occurs twice the later line wins, so COM7 stays. A line with one field is skipped
    // and a third field is ignored. Keys that the file does not name keep their values.
    write_file("merge.csv",
               "key;value\nport_name;COM1\nport_name;COM7\nlonely\nnew_key;v;ignored\n");
    ASSERT_TRUE(import_settings_csv("merge.csv").ok());
    EXPECT_EQ(db.load_settings(), (SettingsMap{{"port_name", "COM7"},
                                               {"theme", "Dark"},
                                               {"odd;key", "va\"lue\nwith break"},
                                               {"new_key", "v"}}));
}

// A trigger that makes SQLite fail on one row ("string or blob too big"): the database failed,
// not the row. The memories import rolls back whole; the settings merge stops at that line.
TEST_F(CsvBackupTest, DatabaseFailingOnARowFailsTheImport) {
    ASSERT_EQ(raw.exec("DELETE FROM memories"), "");
    ASSERT_TRUE(db.add_memory("old", "memory", 1000, OperatingMode::Am, false, 1, 0).ok());
    const Rows memories = memory_rows();
    ASSERT_TRUE(db.save_settings(std::vector<SettingPair>{{"theme", "Dark"}}).ok());
    for (const char* table : {"memories", "settings"}) {
        const std::string column = std::string(table) == "memories" ? "name" : "key";
        // SQLite's default limit for one value is 1,000,000,000 bytes, so asking for 2,000,000,000
        // raises the error. The trigger fires on the row named second, after an earlier row has
        // already gone in.
        ASSERT_EQ(raw.exec("CREATE TRIGGER fails_on_second_" + std::string(table) +
                           " AFTER INSERT ON " + table + " WHEN NEW." + column +
                           " = 'second' BEGIN SELECT zeroblob(2000000000); END"),
                  "");
    }

    // By the time the second row fails, the old memory has been deleted and the first row
    // inserted. Both steps must be undone.
    write_file("memories.csv",
               "category;name;frequency;mode\nc;first;7100000;USB\nc;second;7200000;USB\n");
    const OperationResult memories_import = import_memories_csv("memories.csv");
    ASSERT_FALSE(memories_import.ok());
    EXPECT_NE(memories_import.error->find("too big"), std::string::npos) << *memories_import.error;
    EXPECT_EQ(memory_rows(), memories) << "the table as it was";

    // Here the line before the failure stays and the one after it is not reached, which is why
    // first is in the result and third is not.
    write_file("settings.csv", "key;value\nfirst;1\nsecond;2\nthird;3\n");
    const OperationResult settings_import = import_settings_csv("settings.csv");
    ASSERT_FALSE(settings_import.ok());
    EXPECT_NE(settings_import.error->find("too big"), std::string::npos) << *settings_import.error;
    EXPECT_EQ(db.load_settings(), (SettingsMap{{"theme", "Dark"}, {"first", "1"}}));

    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                       "VALUES (1, 'old', 't', 'l', 'g')"),
              "");
    const Rows schedule = eibi_rows();
    ASSERT_EQ(raw.exec("CREATE TRIGGER fails_on_second_eibi AFTER INSERT ON eibi WHEN "
                       "NEW.station = 'second' BEGIN SELECT zeroblob(2000000000); END"),
              "");
    // The downloaded schedule goes through another import function with its own line format, but
    // must keep the same promise: all rows or none.
    const EibiImportOutcome downloaded = import_eibi_schedule(
        "6000;0000-2400;;;first;E;Eu\n6010;0000-2400;;;second;E;Eu\n6020;0000-2400;;;third;E;Eu\n");
    EXPECT_EQ(downloaded.status, EibiImportStatus::TransactionFailed);
    EXPECT_EQ(eibi_rows(), schedule) << "the schedule as it was";
}

TEST_F(CsvBackupTest, QuotingErrorThatWouldLoseARowFailsTheImportAndKeepsTheTable) {
    ASSERT_EQ(raw.exec("DELETE FROM memories"), "");
    ASSERT_TRUE(db.add_memory("old", "memory", 1000, OperatingMode::Am, false, 1, 0).ok());
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                       "VALUES (1, 'old', 't', 'l', 'g')"),
              "");
    ASSERT_TRUE(db.save_settings(std::vector<SettingPair>{{"theme", "Dark"}}).ok());
    // Taken before the loop: each case compares all three tables with this starting state,
    // whichever import it runs.
    const Rows memories = memory_rows();

    using Import = OperationResult (*)(const std::filesystem::path&);
    struct Case {
        const char* what;
        Import import;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"quote opened at a field start and never closed", import_memories_csv,
         "category;name;frequency;mode\n"
         "c;first;7100000;USB\n"
         "c;\"stray;7200000;USB\n"
         "c;after one;7300000;USB\n"
         "c;after two;7400000;USB\n",
         "Erreur de guillemets à la ligne 3 : fichier non importé."},
        {"quote in the middle of a field", import_memories_csv,
         "category;name;frequency;mode\n"
         "c;first;7100000;USB\n"
         "c;second;7200000;USB\n"
         "c;fir\"st;7300000;USB\n"
         "c;after;7400000;USB\n",
         "Erreur de guillemets à la ligne 4 : fichier non importé."},
        {"stray quote closed by a later quoted field", import_eibi_csv,
         "frequency;station;time;language;target\n"
         "6070000;\"Stray;0000-2400;G;Eu\n"
         "5960000;Plain;0000-2400;E;Am\n"
         "7100000;\"Quoted; name\";0600-0700;E;Af\n",
         "Erreur de guillemets à la ligne 2 : fichier non importé."},
        {"settings line with a stray quote", import_settings_csv,
         "key;value\n"
         "port_name;COM7\n"
         "\"theme;Light\n"
         "bridge_port;COM9\n",
         "Erreur de guillemets à la ligne 3 : fichier non importé."},
    };
    for (const auto& c : cases) {
        write_file("in.csv", c.text);
        const OperationResult result = c.import("in.csv");
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(*result.error, c.error) << c.what;
        // Checked after each case, so damage is reported with the case that did it.
        EXPECT_EQ(memory_rows(), memories) << c.what;
        EXPECT_EQ(eibi_rows(), Rows{"1|old|t|l|g"}) << c.what;
        EXPECT_EQ(db.load_settings(), (SettingsMap{{"theme", "Dark"}})) << c.what;
    }
}

TEST_F(CsvBackupTest, QuotingErrorThatLosesNoRowStillImports) {
    // Quoting faults that cost no row are tolerated. The quotes around Radio are dropped and the
    // text kept. The line with the stray quote has three fields and would be skipped anyway, as
    // would the next. The last line opens a quote in its final field, which still reads as 2.
    write_file("in.csv", "category;name;frequency;mode;is_data;filter;preamp\n"
                         "c;Nick \"Radio\" name;7100000;USB\n"
                         "c;\"stray opened;at the start\n"
                         "c;three fields;1\n"
                         "c;last field open;7200000;USB;0;1;\"2\n");
    ASSERT_TRUE(import_memories_csv("in.csv").ok());
    EXPECT_EQ(memory_rows(),
              (Rows{"c|Nick Radio name|7100000|USB|0|1|0", "c|last field open|7200000|USB|0|1|2"}));
}

TEST_F(CsvBackupTest, FileErrorsComeBackAsTextAndLeaveTheDatabaseAlone) {
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                       "VALUES (1, 's', 't', 'l', 'g')"),
              "");
    ASSERT_TRUE(db.save_settings(std::vector<SettingPair>{{"k", "v"}}).ok());
    const Rows memories = memory_rows();
    // The byte E9 is é in Latin-1. In UTF-8 it would have to be followed by continuation bytes,
    // and the letter u is not one. The header is wrong for all three tables too, so the error
    // expected below shows that the encoding is checked first.
    write_file("latin1.csv", "header\nc;R\xE9union;1;AM\n");
    using Import = OperationResult (*)(const std::filesystem::path&);
    // The three imports share one signature, so a single loop holds them to the same error texts.
    for (Import import : {import_memories_csv, import_eibi_csv, import_settings_csv}) {
        const auto not_utf8 = import("latin1.csv");
        ASSERT_FALSE(not_utf8.ok());
        EXPECT_EQ(*not_utf8.error, "stream did not contain valid UTF-8");
        const auto missing = import("missing.csv");
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(*missing.error, "No such file or directory");
    }
    EXPECT_EQ(memory_rows(), memories);
    EXPECT_EQ(eibi_rows(), Rows{"1|s|t|l|g"});
    EXPECT_EQ(db.load_settings(), (SettingsMap{{"k", "v"}}));

    using Export = OperationResult (*)(const std::filesystem::path&);
    // The exports do not create missing folders; they pass on the system's text.
    for (Export export_csv : {export_memories_csv, export_eibi_csv, export_settings_csv}) {
        const auto result = export_csv("no_such_folder/out.csv");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(*result.error, "No such file or directory");
    }
}

// libstdc++ throws from the read of a directory: an import from one must come back as the
// system's text, like any other unreadable file, and leave every table as it was.
TEST_F(CsvBackupTest, ADirectoryInPlaceOfTheFileIsAnErrorText) {
    ASSERT_TRUE(std::filesystem::create_directory("folder.csv"));
    const Rows memories = memory_rows();
    using Import = OperationResult (*)(const std::filesystem::path&);
    for (Import import : {import_memories_csv, import_eibi_csv, import_settings_csv}) {
        // Starts as a success, so the check for failure can pass only with a result that the
        // import itself returned.
        OperationResult result = OperationResult::success();
        ASSERT_NO_THROW(result = import("folder.csv"));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(*result.error, "Is a directory");
    }
    EXPECT_EQ(memory_rows(), memories);
}

TEST_F(CsvBackupTest, UnreadableDatabaseExportsHeadersOnlyExceptEibiWhichFails) {
    // Moves the pages held in the write-ahead log into the main file and empties the log. With the
    // log then removed, SQLite has no intact copy to read once the main file is overwritten.
    raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::remove("memories.db-wal");
    write_file("memories.db", std::string(4096, 'J'));
    // Memories and settings that cannot be read count as empty, so these two exports succeed with
    // a header alone. The schedule export reports the database error instead.
    ASSERT_TRUE(export_memories_csv("m.csv").ok());
    EXPECT_EQ(read_file("m.csv"), "category;name;frequency;mode;is_data;filter;preamp\n");
    ASSERT_TRUE(export_settings_csv("s.csv").ok());
    EXPECT_EQ(read_file("s.csv"), "key;value\n");
    const auto eibi = export_eibi_csv("e.csv");
    ASSERT_FALSE(eibi.ok());
    EXPECT_EQ(*eibi.error, "file is not a database");
    // The failed export must not leave a file that could be taken for a backup.
    EXPECT_FALSE(std::filesystem::exists("e.csv"));

    // The file itself is valid, so the error can come from the database alone.
    write_file("in.csv", "category;name;frequency;mode\nc;n;1;AM\n");
    const auto import = import_memories_csv("in.csv");
    ASSERT_FALSE(import.ok());
    EXPECT_EQ(*import.error, "file is not a database");
}

TEST_F(CsvBackupTest, ReplacementImportMeetingAWriteLockFailsAndKeepsTheTable) {
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                       "VALUES (1, 'old', 't', 'l', 'g')"),
              "");
    write_file("eibi.csv", "frequency;station;time;language;target\n2;new;t;l;g\n");
    RawSqlite other;
    // Takes SQLite's write lock at once, without changing anything, and holds it throughout the
    // import. The replacement cannot start its own write and must report that, with the old row
    // still there.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    const auto result = import_eibi_csv("eibi.csv");
    ASSERT_EQ(other.exec("ROLLBACK"), "");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, "database is locked");
    EXPECT_EQ(eibi_rows(), Rows{"1|old|t|l|g"});
}

// Each import refuses a file that is not its own table's backup, before touching anything:
// the settings backup imported as memories would have emptied the memories and said "restored".
TEST_F(CsvBackupTest, AnImportOfAnotherTablesBackupFailsAndWritesNothing) {
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                       "VALUES (1, 'old', 't', 'l', 'g')"),
              "");
    ASSERT_TRUE(db.save_settings(std::vector<SettingPair>{{"theme", "Dark"}}).ok());
    // Real exports serve as the wrong files, so the test follows the headers that the program
    // itself writes.
    ASSERT_TRUE(export_settings_csv("settings_backup.csv").ok());
    ASSERT_TRUE(export_memories_csv("memories_backup.csv").ok());
    ASSERT_TRUE(export_eibi_csv("eibi_backup.csv").ok());
    // The rows would be valid memories, but without a header nothing says which table they belong
    // to. Accepting the file would also lose the first row as a header.
    write_file("no_header.csv", "c;first;7100000;USB\nc;second;7200000;USB\n");
    write_file("empty.csv", "");
    const Rows memories = memory_rows();
    // With an empty table the comparisons below could not tell an import that wiped it from one
    // that left it alone.
    ASSERT_FALSE(memories.empty());

    using Import = OperationResult (*)(const std::filesystem::path&);
    struct Case {
        Import import;
        const char* file;
        const char* error;
    };
    const char* const not_memories = "ce fichier n'est pas une sauvegarde de mémoires.";
    const char* const not_settings = "ce fichier n'est pas une sauvegarde de réglages.";
    const char* const not_eibi = "ce fichier n'est pas une sauvegarde de la base EiBi.";
    const Case cases[] = {
        {import_memories_csv, "settings_backup.csv", not_memories},
        {import_memories_csv, "eibi_backup.csv", not_memories},
        {import_memories_csv, "no_header.csv", not_memories},
        {import_memories_csv, "empty.csv", not_memories},
        {import_eibi_csv, "memories_backup.csv", not_eibi},
        {import_eibi_csv, "settings_backup.csv", not_eibi},
        {import_settings_csv, "memories_backup.csv", not_settings},
        {import_settings_csv, "eibi_backup.csv", not_settings},
    };
    for (const Case& c : cases) {
        // Adds the file's name to failures, since several cases expect the same message.
        SCOPED_TRACE(c.file);
        const OperationResult result = c.import(c.file);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(*result.error, c.error);
        // All three tables are compared after each refusal, not just the one the import is meant
        // for.
        EXPECT_EQ(memory_rows(), memories);
        EXPECT_EQ(eibi_rows(), Rows{"1|old|t|l|g"});
        EXPECT_EQ(db.load_settings(), (SettingsMap{{"theme", "Dark"}}));
    }
}

// The header as a spreadsheet may save it (byte-order mark, spaces, CR LF), and the memories'
// older four-column header, still import.
TEST_F(CsvBackupTest, HeaderVariantsOfTheSameTableImport) {
    // The byte-order mark stands in a literal of its own because a hex escape takes in every hex
    // digit that follows: joined to the next word, it would swallow the c and a of category. The
    // accepted headers have seven, four and five columns, the second with spaces around its names
    // and a CR LF.
    for (const char* header :
         {"\xEF\xBB\xBF"
          "category;name;frequency;mode;is_data;filter;preamp\n",
          " category ; name;frequency;mode\r\n", "category;name;frequency;mode;is_data\n"}) {
        SCOPED_TRACE(header);
        write_file("in.csv", std::string(header) + "c;kept;7100000;USB\n");
        ASSERT_TRUE(import_memories_csv("in.csv").ok());
        // Exactly one row each time, as every import replaces the one before.
        EXPECT_EQ(memory_rows(), Rows{"c|kept|7100000|USB|0|1|0"});
    }
    // Too few columns, one too many, and the right names in the wrong order.
    for (const char* header :
         {"category;name;frequency\n", "category;name;frequency;mode;is_data;filter;preamp;extra\n",
          "name;category;frequency;mode\n"}) {
        SCOPED_TRACE(header);
        write_file("in.csv", std::string(header) + "c;refused;7200000;USB\n");
        EXPECT_FALSE(import_memories_csv("in.csv").ok());
        // The row from the last accepted import must survive each refusal.
        EXPECT_EQ(memory_rows(), Rows{"c|kept|7100000|USB|0|1|0"});
    }
}

// A typed path to a device, a FIFO or a file larger than any backup is refused before it is
// read: reading it whole would block forever or grow memory until the program ends.
TEST_F(CsvBackupTest, OnlyRegularFilesUpTo64MiBAreImported) {
    const Rows memories = memory_rows();
    // Opening a FIFO for reading waits until someone opens it for writing, and nobody does so
    // here. An import that opened it the ordinary way would hang the test.
    ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
    {
        // The inner block closes the stream, so the header is on disk before the file is resized.
        std::ofstream big("big.csv", std::ios::binary);
        big << "category;name;frequency;mode\n";
    }
    // 64 MiB is 67,108,864 bytes, and the file is made one byte longer, the smallest size to
    // refuse. Resizing fills the rest with zeros without writing them from here.
    std::filesystem::resize_file("big.csv", (std::uintmax_t{64} << 20) + 1);
    using Import = OperationResult (*)(const std::filesystem::path&);
    struct Case {
        const char* file;
        const char* error;
    };
    // Reading /dev/zero has no end, so the kind of file must be checked before its content.
    const Case cases[] = {{"/dev/zero", "ce n'est pas un fichier ordinaire"},
                          {"pipe.csv", "ce n'est pas un fichier ordinaire"},
                          {"big.csv", "fichier trop gros (plus de 64 Mio)"}};
    // Three files for three imports: the limits apply before any table's own header is considered.
    for (Import import : {import_memories_csv, import_eibi_csv, import_settings_csv}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const OperationResult result = import(c.file);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(*result.error, c.error);
        }
    }
    EXPECT_EQ(memory_rows(), memories);
}

// Exporting onto a FIFO neither blocks nor writes into it.
TEST_F(CsvBackupTest, ExportOntoAFifoIsRefused) {
    // No reader is attached, so an ordinary open for writing would block here.
    ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
    const OperationResult result = export_settings_csv("pipe.csv");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, "ce n'est pas un fichier ordinaire");
    // The FIFO must still be one afterwards: the export may not put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo("pipe.csv"));
}

} // namespace
} // namespace kovarel
