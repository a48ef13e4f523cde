// The station store seam: the in-memory store the console's tests use answers like the real
// one on memories.db, and the console reaches its memories and settings only through it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "../database/raw_sqlite.h"
#include "../database/scratch_directory.h"
#include "console_fixture.h"
#include "database/sqlite_station_store.h"

namespace kovarel {
namespace {

// How a test puts EiBi entries into each kind of store.
void fill_eibi(SqliteStationStore& store, const std::vector<EibiEntry>& entries) {
    std::ofstream file("eibi_fill.csv", std::ios::binary);
    file << "frequency;station;time;language;target\n";
    for (const EibiEntry& e : entries)
        file << e.frequency << ';' << e.station << ';' << e.time << ';' << e.language << ';'
             << e.target << '\n';
    file.close();
    ASSERT_TRUE(store.import_eibi_csv("eibi_fill.csv").ok());
}

void fill_eibi(FakeStationStore& store, const std::vector<EibiEntry>& entries) {
    store.eibi = entries;
}

std::vector<std::uint64_t> frequencies(const std::vector<EibiEntry>& entries) {
    std::vector<std::uint64_t> hertz;
    for (const EibiEntry& entry : entries)
        hertz.push_back(entry.frequency);
    return hertz;
}

template <typename Store> class StationStoreContract : public ::testing::Test {
  protected:
    // The console's first call, which creates memories.db's tables.
    void SetUp() override { store.init_and_load_memories(); }

    testing::ScratchDirectory scratch; // the real store's memories.db lives here
    Store store;
};

using Stores = ::testing::Types<SqliteStationStore, FakeStationStore>;
TYPED_TEST_SUITE(StationStoreContract, Stores);

TYPED_TEST(StationStoreContract, FirstLoadSeedsTheDefaultMemoriesInStoreOrder) {
    const std::vector<MemoryRecord> memories = this->store.init_and_load_memories();
    ASSERT_EQ(memories.size(), 23u);
    EXPECT_EQ(memories.front().name, "CHU Canada (Standard)");
    EXPECT_EQ(memories.front().frequency, 3330000u);
    EXPECT_EQ(memories.back().name, "ASN / GMDSS d'urgence mondiale");
    EXPECT_EQ(memories.back().frequency, 8414500u);
    EXPECT_EQ(memories.back().mode, OperatingMode::Usb);
    EXPECT_EQ(memories.back().preamp, 1);
}

TYPED_TEST(StationStoreContract, MemoryWritesShowInTheNextLoad) {
    auto& store = this->store;
    ASSERT_TRUE(store.add_memory("A first", "Mine", 7100000, OperatingMode::Lsb, true, 2, 1).ok());
    std::vector<MemoryRecord> memories = store.init_and_load_memories();
    ASSERT_EQ(memories.size(), 24u);
    MemoryRecord mine = memories.front();
    EXPECT_EQ(mine.category, "A first");
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(mine.mode, OperatingMode::Lsb);
    EXPECT_TRUE(mine.is_data);
    EXPECT_EQ(mine.filter, 2);

    ASSERT_TRUE(
        store.update_memory(mine.id, "A first", "Changed", 7200000, OperatingMode::Cw, false, 3, 0)
            .ok());
    memories = store.init_and_load_memories();
    EXPECT_EQ(memories.front().id, mine.id);
    EXPECT_EQ(memories.front().name, "Changed");
    EXPECT_EQ(memories.front().frequency, 7200000u);

    const auto too_high = store.add_memory("c", "n", 1ull << 63, OperatingMode::Am, false, 1, 0);
    ASSERT_FALSE(too_high.ok());
    EXPECT_EQ(*too_high.error, frequency_out_of_range_error);

    ASSERT_TRUE(store.delete_memory(mine.id).ok());
    EXPECT_EQ(store.init_and_load_memories().size(), 23u);
    for (const MemoryRecord& memory : store.init_and_load_memories())
        ASSERT_TRUE(store.delete_memory(memory.id).ok());
    EXPECT_EQ(store.init_and_load_memories().size(), 23u) << "the last delete brings the seeds";
}

TYPED_TEST(StationStoreContract, SearchesChooseTheirWindowOrNameAlike) {
    std::vector<EibiEntry> entries = {
        {"BBC World Service", "0600-0700", "E", "Af", 7100000},
        {"Radio 7.1 FM", "0000-2400", "F", "Eu", 7090000},
        {"Voice of Greece", "1200-1300", "Gr", "Eu", 9420500},
        {"Low one", "0000-2400", "E", "Eu", 5000},
        {"Far one", "0000-2400", "E", "Eu", 7111000},
        {"Near dial", "0000-2400", "E", "Eu", 14074000},
        {"Near dial too", "0000-2400", "E", "Eu", 14076000},
    };
    for (int i = 0; i < 60; ++i)
        entries.push_back({"Crowd " + std::to_string(i), "0000-2400", "E", "Eu",
                           static_cast<std::uint64_t>(3900000 + i * 100)});
    fill_eibi(this->store, entries);

    struct Case {
        const char* text;
        std::uint64_t dial;
        std::vector<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"7100", 0, {7090000, 7100000}},
        {"7.1", 0, {5000}},
        {"bbc", 0, {7100000}},
        {" 7.1", 0, {7090000}},
        {"  ", 14000000, {14074000, 14076000}},
        {"greece", 0, {9420500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frequencies(this->store.search_eibi(c.text, c.dial)), c.expected) << c.text;
    EXPECT_EQ(this->store.search_eibi("crowd", 0).size(), 50u);
    EXPECT_EQ(frequencies(this->store.find_nearby_eibi(14076000)),
              (std::vector<std::uint64_t>{14074000, 14076000}));
    EXPECT_EQ(frequencies(this->store.find_nearby_eibi(1000)), (std::vector<std::uint64_t>{}));
}

TYPED_TEST(StationStoreContract, SettingsComeBackAsSaved) {
    const std::vector<SettingPair> pairs = {{"port_name", "COM7"}, {"theme", "Dark"}};
    ASSERT_TRUE(this->store.save_settings(pairs, SettingsSaveWait::Brief).ok());
    EXPECT_EQ(this->store.load_settings(), (SettingsMap(pairs.begin(), pairs.end())));
}

std::string first_line(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::getline(file, line);
    return line;
}

TEST(SqliteStationStore, BacksUpAndRestoresEachTableThroughTheCsvFiles) {
    testing::ScratchDirectory scratch;
    SqliteStationStore store;
    const std::vector<MemoryRecord> seeds = store.init_and_load_memories();
    fill_eibi(store, {{"BBC", "0600-0700", "E", "Af", 7100000}});
    ASSERT_TRUE(
        store.save_settings(std::vector<SettingPair>{{"theme", "Dark"}}, SettingsSaveWait::Brief)
            .ok());

    ASSERT_TRUE(store.export_memories_csv("m.csv").ok());
    ASSERT_TRUE(store.export_settings_csv("s.csv").ok());
    ASSERT_TRUE(store.export_eibi_csv("e.csv").ok());
    EXPECT_EQ(first_line("m.csv"), "category;name;frequency;mode;is_data;filter;preamp");
    EXPECT_EQ(first_line("s.csv"), "key;value");
    EXPECT_EQ(first_line("e.csv"), "frequency;station;time;language;target");

    ASSERT_TRUE(store.add_memory("Extra", "x", 1, OperatingMode::Am, false, 1, 0).ok());
    fill_eibi(store, {});
    ASSERT_TRUE(
        store.save_settings(std::vector<SettingPair>{{"theme", "Light"}}, SettingsSaveWait::Brief)
            .ok());

    ASSERT_TRUE(store.import_memories_csv("m.csv").ok());
    ASSERT_TRUE(store.import_settings_csv("s.csv").ok());
    ASSERT_TRUE(store.import_eibi_csv("e.csv").ok());
    EXPECT_EQ(store.init_and_load_memories().size(), seeds.size());
    EXPECT_EQ(store.load_settings().at("theme"), "Dark");
    EXPECT_EQ(frequencies(store.find_nearby_eibi(7100000)), std::vector<std::uint64_t>{7100000});
}

TEST(SqliteStationStore, DownloadReportsOnTheReturnedQueueUntilItEnds) {
    testing::ScratchDirectory scratch;
    EibiDownloadSource nowhere;
    nowhere.server = "http://127.0.0.1:1"; // nothing listens on port 1
    SqliteStationStore store(nowhere);
    store.init_and_load_memories();
    EibiStatusReceiver status = store.start_eibi_download([] {});

    std::vector<std::string> texts;
    std::string text;
    ReceiveStatus received = ReceiveStatus::Empty;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received != ReceiveStatus::Disconnected && std::chrono::steady_clock::now() < deadline) {
        received = status.try_receive(text);
        if (received == ReceiveStatus::Item)
            texts.push_back(text);
        else if (received == ReceiveStatus::Empty)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(received, ReceiveStatus::Disconnected);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Téléchargement de la base EiBi (A26)...");
    EXPECT_TRUE(texts[1].starts_with("Erreur réseau : ")) << texts[1];
}

using StationSeam = ConsoleFixture;

TEST_F(StationSeam, ConsoleLoadsAndSavesThroughTheStore) {
    station.store->memories = {{7, "Cat", "Only one", 7100000, OperatingMode::Usb, false, 1, 0}};
    station.table = {{"port_name", "COM9"}};
    start();
    ASSERT_EQ(app->station.memories.size(), 1u);
    EXPECT_EQ(app->station.memories[0].name, "Only one");
    EXPECT_EQ(app->link.port_name, "COM9");

    app->on_exit();
    EXPECT_EQ(station.saves, 1);
    EXPECT_EQ(station.table.at("port_name"), "COM9");
    EXPECT_GT(station.table.size(), 100u) << "every setting written";
}

// The console on the real memories.db of a scratch folder, in virtual time.
class ConsoleOnMemoriesDb : public ::testing::Test {
  protected:
    void start() {
        ConsoleServices services = station.services(clock);
        services.store = std::make_shared<SqliteStationStore>();
        services.waterfall_history_path.clear();
        app = std::make_unique<ConsoleShell>(std::move(services));
        host.frame(*app);
    }
    SettingsMap saved() { return StationDatabase{}.load_settings(); }

    testing::ScratchDirectory scratch;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    InMemoryStation station;
    HeadlessHost host;
    std::unique_ptr<ConsoleShell> app;
};

// Another writer (an EiBi import, another program) holds memories.db's write lock: the frame's
// save gives up at once, stays pending, and is written once the writer has let go.
TEST_F(ConsoleOnMemoriesDb, ASaveMeetingABusyStoreIsWrittenAfterTheWriterEnds) {
    start();
    app->keyer.settings.slots[1].label = "CQ contest";
    {
        testing::RawSqlite other;
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
        ASSERT_EQ(other.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                             "VALUES (1, 'importing', 't', 'l', 'g')"),
                  "");
        app->save_all_settings();
        host.frame(*app);
        EXPECT_TRUE(app->settings_save_pending());
        EXPECT_EQ(saved().count("keyer_label_1"), 0u);
        ASSERT_EQ(other.exec("COMMIT"), "");
    }
    clock->advance(settings_save_period);
    host.frame(*app);
    EXPECT_FALSE(app->settings_save_pending());
    EXPECT_EQ(saved().at("keyer_label_1"), "CQ contest");
}

// Quitting while another writer holds the store for longer than the usual 5 s busy wait: the
// exit's save waits for it, and every setting of the session is there afterwards.
TEST_F(ConsoleOnMemoriesDb, TheExitSaveWaitsForAWriterHoldingTheStore) {
    start();
    app->radio.frequency_hz = 7123000;
    app->keyer.settings.slots[0].label = "Balise";
    std::promise<void> locked;
    std::thread writer([&locked] {
        testing::RawSqlite other;
        if (other.exec("BEGIN IMMEDIATE") != "") ADD_FAILURE() << "no write lock";
        (void)other.exec("INSERT INTO eibi (frequency, station, time, language, target) "
                         "VALUES (1, 'importing', 't', 'l', 'g')");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::seconds(6));
        (void)other.exec("COMMIT");
    });
    locked.get_future().wait();
    app->on_exit();
    writer.join();
    const SettingsMap table = saved();
    EXPECT_EQ(table.at("frequency"), "7123000");
    EXPECT_EQ(table.at("keyer_label_0"), "Balise");
    EXPECT_EQ(table.size(), settings_pairs(app->stored_settings()).size());
}

} // namespace
} // namespace kovarel
