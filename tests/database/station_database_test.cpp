#include "database/station_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <thread>

#include "database/seed_memories.h"
#include "database/sqlite_station_store.h"
#include "database/station_sql.h"
#include "raw_sqlite.h"
#include "record_printers.h"
#include "scratch_directory.h"

namespace kovarel {
namespace {

using testing::RawSqlite;
using testing::ScratchDirectory;

class StationDatabaseTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    StationDatabase db;
};

std::vector<std::uint64_t> frequencies_of(const std::vector<EibiEntry>& entries) {
    std::vector<std::uint64_t> out;
    for (const auto& e : entries)
        out.push_back(e.frequency);
    return out;
}

TEST_F(StationDatabaseTest, MissingFileIsCreatedWithSchemaWalAndSeedsInCategoryByteOrder) {
    const auto memories = db.init_and_load_memories();
    ASSERT_EQ(memories.size(), 23u);
    EXPECT_EQ(memories.front().name, "CHU Canada (Standard)");
    EXPECT_EQ(memories.front().frequency, 3330000u);
    EXPECT_EQ(memories.back().name, "ASN / GMDSS d'urgence mondiale");
    EXPECT_EQ(memories.back().frequency, 8414500u);

    std::vector<std::string> categories;
    for (const auto& m : memories)
        if (categories.empty() || categories.back() != m.category) categories.push_back(m.category);
    const std::vector<std::string> expected_order = {
        "⏰ SIGNAUX HORAIRES", "\xE2\x9C\x88\xEF\xB8\x8F AVIATION & VOLMET",
        "📻 RADIODIFFUSION (SWL)", "🔴 URGENCE & SÉCURITÉ HF"};
    EXPECT_EQ(categories, expected_order);
    EXPECT_EQ(categories[1].size(), 24u);

    RawSqlite raw;
    EXPECT_EQ(
        raw.rows("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"),
        (std::vector<std::string>{"eibi", "idx_eibi_freq", "idx_qso_log_call", "idx_qso_log_start",
                                  "memories", "qso_log", "settings"}));
    EXPECT_EQ(raw.rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // Inserted in the seed table's order, with its stored values.
    const auto stored = raw.rows("SELECT category, name, frequency, mode, is_data, filter, preamp "
                                 "FROM memories ORDER BY id");
    ASSERT_EQ(stored.size(), 23u);
    EXPECT_EQ(stored[0], "🔴 URGENCE & SÉCURITÉ HF|Détresse Marine (Fréq d'appel mondiale)|"
                         "2182000|USB|0|1|1");
    EXPECT_EQ(stored[10], "\u2708\uFE0F AVIATION & VOLMET|Shannon Volmet Irlande (Météo "
                          "Atlantique)|5505000|USB|0|1|0");
    EXPECT_EQ(stored[22], "📻 RADIODIFFUSION (SWL)|Voice of America (Grandes ondes/SW)|9900000|AM|"
                          "0|1|0");

    // A second start adds nothing.
    EXPECT_EQ(db.init_and_load_memories(), memories);
}

TEST_F(StationDatabaseTest, OldFileGainsMissingColumnsAndKeepsItsRows) {
    {
        RawSqlite raw;
        ASSERT_EQ(raw.exec(sql::create_memories_table), "");
        ASSERT_EQ(raw.exec("INSERT INTO memories (category, name, frequency, mode) "
                           "VALUES ('Old', 'Kept', 7100000, 'CW')"),
                  "");
    }
    const auto memories = db.init_and_load_memories();
    ASSERT_EQ(memories.size(), 1u);
    EXPECT_EQ(memories[0],
              (MemoryRecord{1, "Old", "Kept", 7100000, OperatingMode::Cw, false, 1, 0}));
    RawSqlite raw;
    EXPECT_EQ(raw.rows("SELECT name FROM pragma_table_info('memories') WHERE name IN "
                       "('is_data','filter','preamp') ORDER BY cid"),
              (std::vector<std::string>{"is_data", "filter", "preamp"}));
}

TEST_F(StationDatabaseTest, RowsReadByTheColumnRules) {
    db.init_and_load_memories();
    RawSqlite raw;
    ASSERT_EQ(raw.exec("DELETE FROM memories"), "");
    struct Case {
        const char* values; // id, category, name, frequency, mode, is_data, filter, preamp
        std::optional<MemoryRecord> expected;
    };
    const Case cases[] = {
        {"1, 'a', 'lsb', 1, 'LSB', 0, 1, 0",
         MemoryRecord{1, "a", "lsb", 1, OperatingMode::Lsb, false, 1, 0}},
        {"2, 'a', 'usb', 2, 'USB', 1, 2, 1",
         MemoryRecord{2, "a", "usb", 2, OperatingMode::Usb, true, 2, 1}},
        {"3, 'a', 'cw', 3, 'CW', 0, 3, 2",
         MemoryRecord{3, "a", "cw", 3, OperatingMode::Cw, false, 3, 2}},
        {"4, 'a', 'fm', 4, 'FM', 0, 255, 255",
         MemoryRecord{4, "a", "fm", 4, OperatingMode::Fm, false, 255, 255}},
        {"5, 'a', 'lower', 5, 'usb', 2, NULL, 300",
         MemoryRecord{5, "a", "lower", 5, OperatingMode::Am, false, 1, 0}},
        {"6, 'a', 'other', 6, 'SSB', 'yes', 256, -1",
         MemoryRecord{6, "a", "other", 6, OperatingMode::Am, false, 1, 0}},
        {"7, 'a', 'texts', 7, 'AM', NULL, 'x', NULL",
         MemoryRecord{7, "a", "texts", 7, OperatingMode::Am, false, 1, 0}},
        {"8, 'a', 'negative', -8, 'AM', 0, 1, 0", std::nullopt},
        {"3000000000, 'a', 'wide id', 9, 'AM', 0, 1, 0", std::nullopt},
        {"10, X'61', 'blob category', 10, 'AM', 0, 1, 0", std::nullopt},
        {"11, 'a', CAST(X'E9' AS TEXT), 11, 'AM', 0, 1, 0", std::nullopt},
        {"12, 'a', 'text frequency', 'x', 'AM', 0, 1, 0", std::nullopt},
        {"13, 'a', 'after skips', 13, 'FM', 1, 1, 0",
         MemoryRecord{13, "a", "after skips", 13, OperatingMode::Fm, true, 1, 0}},
    };
    std::vector<MemoryRecord> expected;
    for (const auto& c : cases) {
        ASSERT_EQ(raw.exec(std::string("INSERT INTO memories (id, category, name, frequency, mode, "
                                       "is_data, filter, preamp) VALUES (") +
                           c.values + ")"),
                  "")
            << c.values;
        if (c.expected) expected.push_back(*c.expected);
    }
    EXPECT_EQ(db.load_memories(), expected);
}

TEST_F(StationDatabaseTest, AddUpdateDeleteAndReseedAfterTheLastIsDeleted) {
    db.init_and_load_memories();
    RawSqlite raw;
    ASSERT_EQ(raw.exec("DELETE FROM memories"), "");

    ASSERT_TRUE(
        db.add_memory("Cat", "Name; with \"quotes\"", 14074000, OperatingMode::Usb, true, 2, 1)
            .ok());
    auto memories = db.load_memories();
    ASSERT_EQ(memories.size(), 1u);
    const std::int32_t id = memories[0].id;
    EXPECT_EQ(memories[0], (MemoryRecord{id, "Cat", "Name; with \"quotes\"", 14074000,
                                         OperatingMode::Usb, true, 2, 1}));

    ASSERT_TRUE(
        db.update_memory(id, "Cat2", "Renamed", 7074000, OperatingMode::Lsb, false, 3, 2).ok());
    const MemoryRecord renamed{id, "Cat2", "Renamed", 7074000, OperatingMode::Lsb, false, 3, 2};
    EXPECT_EQ(db.load_memories(), std::vector<MemoryRecord>{renamed});

    const auto too_large =
        db.add_memory("Cat", "Too large", std::numeric_limits<std::uint64_t>::max(),
                      OperatingMode::Am, false, 1, 0);
    EXPECT_FALSE(too_large.ok());
    EXPECT_EQ(db.load_memories().size(), 1u);

    ASSERT_TRUE(db.delete_memory(id).ok());
    EXPECT_TRUE(db.load_memories().empty());
    EXPECT_EQ(db.init_and_load_memories().size(), 23u);
}

TEST_F(StationDatabaseTest, SettingsAreUpsertedAndAFailingPairUndoesTheWholeCall) {
    db.init_and_load_memories();
    const std::vector<SettingPair> first = {{"port_name", "COM3"}, {"baud_rate", "19200"}};
    ASSERT_TRUE(db.save_settings(first).ok());
    const std::vector<SettingPair> second = {{"port_name", "COM7"}, {"theme", "Dark"}};
    ASSERT_TRUE(db.save_settings(second).ok());
    const SettingsMap expected = {{"port_name", "COM7"}, {"baud_rate", "19200"}, {"theme", "Dark"}};
    EXPECT_EQ(db.load_settings(), expected);

    RawSqlite raw;
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused key'); END;"),
              "");
    const std::vector<SettingPair> failing = {
        {"port_name", "COM9"}, {"new_key", "x"}, {"bad", "y"}, {"after", "z"}};
    const auto result = db.save_settings(failing);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, "refused key");
    EXPECT_EQ(db.load_settings(), expected);
}

TEST_F(StationDatabaseTest, SettingsRowsThatAreNotTextAreSkipped) {
    db.init_and_load_memories();
    RawSqlite raw;
    ASSERT_EQ(raw.exec("INSERT INTO settings VALUES ('text', 'v'), ('number', 5), "
                       "('blob', X'00'), (7, 'numeric key')"),
              "");
    // A number in a TEXT column is stored as text by its affinity, so only the blob is dropped.
    const SettingsMap expected = {{"text", "v"}, {"number", "5"}, {"7", "numeric key"}};
    EXPECT_EQ(db.load_settings(), expected);
}

class EibiQueryTest : public StationDatabaseTest {
  protected:
    void SetUp() override {
        db.init_and_load_memories();
        RawSqlite raw;
        const char* rows[] = {
            "0, 'Zero', '0000-2400', 'E', 'Eu'",
            "3000, 'Edge 3000', '0000-2400', 'E', 'Eu'",
            "3001, 'Edge 3001', '0000-2400', 'E', 'Eu'",
            "17100, 'Low', '0000-2400', 'E', 'Eu'",
            "7089999, 'Below', '0000-2400', 'E', 'Eu'",
            "7090000, 'Radio 7.1 FM', '0000-2400', 'F', 'Eu'",
            "7100000, 'BBC World Service', '0600-0700', 'E', 'Af'",
            "7110000, 'Upper', '0000-2400', 'E', 'Eu'",
            "7110001, 'Above', '0000-2400', 'E', 'Eu'",
        };
        for (const char* row : rows)
            ASSERT_EQ(raw.exec(std::string("INSERT INTO eibi (frequency, station, time, language, "
                                           "target) VALUES (") +
                               row + ")"),
                      "");
    }
};

TEST_F(EibiQueryTest, SearchChoosesWindowOrNameByTheTypedText) {
    struct Case {
        const char* text;
        std::uint64_t dial;
        std::vector<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"7100", 0, {7090000, 7100000, 7110000}},
        {"7.1", 7100000, {0, 3000, 3001, 17100}},
        {"   ", 7100000, {7089999, 7090000, 7100000, 7110000, 7110001}},
        {"", 3000, {0, 3000, 3001, 17100}},
        {"bbc", 0, {7100000}},
        {"B_C", 0, {7100000}},
        {" 7.1", 0, {7090000}},
        {"7099.9999", 0, {7089999, 7090000, 7100000}}, // 7 099 999.9 Hz truncates
        {"-5", 0, {0, 3000, 3001}},
        {"1e30", 0, {}},
        {"inf", 0, {}},
        {"nothing like it", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frequencies_of(db.search_eibi(c.text, c.dial)), c.expected)
            << '"' << c.text << '"';

    const auto bbc = db.search_eibi("World", 0);
    ASSERT_EQ(bbc.size(), 1u);
    EXPECT_EQ(bbc[0], (EibiEntry{"BBC World Service", "0600-0700", "E", "Af", 7100000}));
}

TEST_F(EibiQueryTest, NearbyWindowIsTwoKilohertzClampedAtBothEnds) {
    EXPECT_EQ(frequencies_of(db.find_nearby_eibi(1000)), (std::vector<std::uint64_t>{0, 3000}));
    EXPECT_EQ(frequencies_of(db.find_nearby_eibi(7092000)), (std::vector<std::uint64_t>{7090000}));
    EXPECT_TRUE(db.find_nearby_eibi(std::numeric_limits<std::uint64_t>::max() - 1).empty());
}

TEST_F(EibiQueryTest, WindowReaderGivesEveryEntryInsideBothEdgesFromAnotherThread) {
    EXPECT_EQ(frequencies_of(db.find_eibi_between({7090000, 7110000})),
              (std::vector<std::uint64_t>{7090000, 7100000, 7110000}));
    EXPECT_EQ(frequencies_of(db.find_eibi_between({0, 3000})),
              (std::vector<std::uint64_t>{0, 3000}));
    EXPECT_TRUE(db.find_eibi_between({7110002, std::numeric_limits<std::uint64_t>::max()})
                    .empty());
    // The spectrum's span query reads on its own thread, through its own connection.
    SqliteStationStore store;
    const EibiWindowReader reader = store.eibi_window_reader();
    std::vector<EibiEntry> read;
    std::thread([&] { read = reader({7089999, 7100000}); }).join();
    EXPECT_EQ(frequencies_of(read), (std::vector<std::uint64_t>{7089999, 7090000, 7100000}));
}

TEST_F(EibiQueryTest, SearchStopsAtFiftyRowsNearbyDoesNot) {
    RawSqlite raw;
    ASSERT_EQ(
        raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                 "INSERT INTO eibi (frequency, station, time, language, target) "
                 "SELECT 9400000 + i, 'Many ' || i, '0000-2400', 'E', 'Eu' FROM n"),
        "");
    EXPECT_EQ(db.search_eibi("", 9400000).size(), 50u);
    EXPECT_EQ(db.search_eibi("Many", 0).size(), 50u);
    EXPECT_EQ(db.find_nearby_eibi(9400030).size(), 60u);
}

TEST_F(EibiQueryTest, FrequencyWindowQueriesUseTheFrequencyIndex) {
    RawSqlite raw;
    for (const char* statement :
         {sql::select_eibi_in_window_first_50, sql::select_eibi_in_window}) {
        const auto plan = raw.rows(std::string("EXPLAIN QUERY PLAN ") + statement);
        ASSERT_FALSE(plan.empty());
        EXPECT_NE(plan[0].find("USING INDEX idx_eibi_freq"), std::string::npos) << plan[0];
    }
}

TEST_F(StationDatabaseTest, FileThatIsNotADatabaseGivesEmptyReadsAndWriteErrors) {
    {
        std::ofstream junk("memories.db", std::ios::binary);
        junk << std::string(4096, 'J');
    }
    EXPECT_TRUE(db.init_and_load_memories().empty());
    EXPECT_TRUE(db.load_settings().empty());
    EXPECT_TRUE(db.search_eibi("", 7100000).empty());
    EXPECT_TRUE(db.find_nearby_eibi(7100000).empty());
    const std::vector<SettingPair> pairs = {{"k", "v"}};
    for (const OperationResult& result :
         {db.add_memory("c", "n", 1, OperatingMode::Am, false, 1, 0),
          db.update_memory(1, "c", "n", 1, OperatingMode::Am, false, 1, 0), db.delete_memory(1),
          db.save_settings(pairs)}) {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(*result.error, "file is not a database");
    }
}

TEST_F(StationDatabaseTest, WriteMeetingAnotherWritersLockFailsAfterTheBusyTimeout) {
    db.init_and_load_memories();
    const std::vector<SettingPair> before = {{"theme", "Dark"}};
    ASSERT_TRUE(db.save_settings(before).ok());

    RawSqlite other;
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    const auto started = std::chrono::steady_clock::now();
    const std::vector<SettingPair> after = {{"theme", "Light"}};
    const auto result = db.save_settings(after);
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(other.exec("ROLLBACK"), "");

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(*result.error, "database is locked");
    EXPECT_GE(waited, std::chrono::milliseconds(4500));
    EXPECT_EQ(db.load_settings(), (SettingsMap{{"theme", "Dark"}}));
}

} // namespace
} // namespace kovarel
