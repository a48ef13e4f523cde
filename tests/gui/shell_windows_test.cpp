// The shell's windows: configuration form (locked while linked, model and baud rate, ports,
// bridge), station clock arithmetic, info.txt and the menu's guides.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "console_fixture.h"
#include "gui/app/station_clock.h"
#include "gui/app/tutorial.h"
#include "gui/app/wiki_text.h"

namespace kovarel {
namespace {

using namespace std::chrono;

constexpr const char* config = "config_window";

class ShellWindows : public ConsoleFixture {
  protected:
    void show(WindowId id) {
        app->desktop.window(id).shown = true;
        frames(3); // a new window takes the pointer from its second frame
    }
    // Opens a drop-down list and picks an entry; false when either could not be clicked.
    bool pick(const std::string& list, const std::string& entry) {
        if (!host.click(config, list)) return false;
        frames(3);
        if (!host.click(config, entry)) return false;
        frames(3);
        return true;
    }
};

TEST_F(ShellWindows, ModelChoiceSetsItsBaudRate) {
    start();
    show(WindowId::Config);
    ASSERT_TRUE(pick("##radio_model_cb", "Icom IC-7100"));
    EXPECT_EQ(app->link.model().short_name, "IC-7100");
    EXPECT_EQ(app->link.baud_rate, 19200u);
    ASSERT_TRUE(pick("##radio_model_cb", "Icom IC-705"));
    EXPECT_EQ(app->link.baud_rate, 115200u);
    ASSERT_TRUE(pick("##baud_cb", "9600"));
    ASSERT_TRUE(pick("##radio_model_cb", "Icom IC-705"));
    EXPECT_EQ(app->link.baud_rate, 9600u) << "the model already chosen changes nothing";
}

TEST_F(ShellWindows, NetworkCatServerIsSwitchedOnWithItsPort) {
    start();
    show(WindowId::Config);
    host.resize(config, {420.0f, 520.0f}); // the rows below the bridge's
    frames(3);
    ASSERT_TRUE(host.click(config, "Activer (127.0.0.1 uniquement)"));
    frames(3);
    EXPECT_TRUE(app->link.network_cat_enabled);
    ASSERT_TRUE(host.click(config, "+"));
    frames(3);
    EXPECT_EQ(app->link.network_cat_port, 4533);
    const auto pairs = settings_pairs(app->stored_settings());
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), SettingPair("network_cat_port", "4533")),
              pairs.end());
}

TEST_F(ShellWindows, FormIsLockedWhileTheLinkIsUp) {
    start();
    auto commands = MessageQueue<LinkCommand>::create();
    auto events = MessageQueue<LinkEvent>::create();
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    show(WindowId::Config);
    EXPECT_FALSE(pick("##radio_model_cb", "Icom IC-7100"));
    EXPECT_EQ(app->link.model().short_name, "IC-7300");

    app->disconnect();
    frames(2);
    EXPECT_TRUE(pick("##radio_model_cb", "Icom IC-7100"));
    EXPECT_EQ(app->link.model().short_name, "IC-7100");
}

TEST_F(ShellWindows, PortListRefreshAndBridgeChoice) {
    start();
    app->link.bridge_port_name = "COM15";
    show(WindowId::Config);
    station.ports = {"COM4", "COM9"};
    ASSERT_TRUE(host.click(config, "Rafraîchir"));
    frames(3);
    EXPECT_EQ(app->connection.serial_ports, station.ports);
    ASSERT_TRUE(pick("##port_cb", "COM9"));
    EXPECT_EQ(app->link.port_name, "COM9");
    ASSERT_TRUE(pick("##proxy_port_cb", "Désactivé"));
    EXPECT_EQ(app->link.bridge_port_name, "");
}

// "Rafraîchir" tells a failed enumeration (the list shown stays) from a machine with no port
// left (the list empties).
TEST_F(ShellWindows, PortRefreshKeepsTheListOnlyWhenTheEnumerationFails) {
    station.ports = {"COM4", "COM9"};
    start();
    show(WindowId::Config);
    station.port_list_error = "Access is denied.";
    ASSERT_TRUE(host.click(config, "Rafraîchir"));
    frames(3);
    EXPECT_EQ(app->connection.serial_ports, (std::vector<std::string>{"COM4", "COM9"}));
    EXPECT_TRUE(station.error_lines.str().empty()) << "a refresh fails silently";

    station.port_list_error.reset();
    station.ports.clear();
    ASSERT_TRUE(host.click(config, "Rafraîchir"));
    frames(3);
    EXPECT_TRUE(app->connection.serial_ports.empty());
}

// Seconds since 1970 of a UTC date and time, by the standard library's calendar.
std::int64_t utc(year_month_day date, hours h, minutes m = {}, seconds s = {}) {
    return (sys_days{date} + h + m + s).time_since_epoch().count();
}

struct ClockCase {
    const char* name;
    std::int64_t utc_seconds;
    bool summer;
    const char* local_date;
    const char* local_time;
};

class StationClock : public testing::TestWithParam<ClockCase> {};

TEST_P(StationClock, LegalTime) {
    const ClockCase& c = GetParam();
    const StationTime t = station_time(c.utc_seconds);
    EXPECT_EQ(t.summer, c.summer);
    EXPECT_EQ(date_text(t.local), c.local_date);
    EXPECT_EQ(time_text(t.local), c.local_time);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StationClock,
    testing::Values(ClockCase{"MarchBeforeSwitch", utc(2024y / March / 31, 0h, 59min, 59s), false,
                              "2024-03-31", "01:59:59"},
                    ClockCase{"MarchAtSwitch", utc(2024y / March / 31, 1h), true, "2024-03-31",
                              "03:00:00"},
                    ClockCase{"OctoberBeforeSwitch", utc(2024y / October / 27, 0h, 59min, 59s),
                              true, "2024-10-27", "02:59:59"},
                    ClockCase{"OctoberAtSwitch", utc(2024y / October / 27, 1h), false, "2024-10-27",
                              "02:00:00"},
                    ClockCase{"NewYearInCet", utc(2023y / December / 31, 23h, 30min), false,
                              "2024-01-01", "00:30:00"},
                    ClockCase{"LeapDay", utc(2024y / February / 28, 23h, 15min), false,
                              "2024-02-29", "00:15:00"},
                    ClockCase{"SundayBeforeLast", utc(2025y / March / 23, 12h), false, "2025-03-23",
                              "13:00:00"},
                    ClockCase{"Before1970", -5, false, "1970-01-01", "01:00:00"}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

TEST(StationClockRule, LastSundayMatchesTheCalendar) {
    for (int y = 1990; y <= 2199; ++y) {
        for (unsigned m : {3u, 10u}) {
            const year_month_weekday_last last{year{y} / month{m} / Sunday[std::chrono::last]};
            const year_month_day day{sys_days{last}};
            EXPECT_EQ(last_sunday(y, static_cast<int>(m)), static_cast<int>(unsigned(day.day())))
                << y << "-" << m;
        }
    }
}

TEST(StationClockRule, UtcDateAndTime) {
    const CivilTime t = civil_time(utc(2100y / March / 1, 13h, 4min, 5s));
    EXPECT_EQ(date_text(t), "2100-03-01") << "2100 is not a leap year";
    EXPECT_EQ(time_text(t), "13:04:05");
}

TEST_F(ShellWindows, ClockWindowDrawsWithTheStationTime) {
    station.utc_seconds = utc(2024y / July / 14, 10h);
    start();
    show(WindowId::Clock);
    EXPECT_TRUE(host.visible("clock_window"));
}

class Wiki : public ConsoleFixture {
  protected:
    Wiki() {
        station.wiki_path = std::filesystem::temp_directory_path() /
                            ("kovarel_info_" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(station.wiki_path);
    }
    ~Wiki() override { std::filesystem::remove(station.wiki_path); }
    void write(const std::string& bytes) {
        std::ofstream(station.wiki_path, std::ios::binary) << bytes;
    }
    std::string file() {
        std::ifstream in(station.wiki_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Wiki, MissingFileIsCreatedWithTheGuide) {
    start();
    EXPECT_EQ(app->wiki_text, default_wiki_text());
    EXPECT_EQ(file(), default_wiki_text());
    const std::string& text = default_wiki_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
    EXPECT_NE(text.find("\n              KOVAREL - MINI WIKI (MULTI-POSTES)\n"), std::string::npos);
    EXPECT_EQ(text.substr(0, 61), std::string(60, '=') + "\n");
}

TEST_F(Wiki, FileInAnotherEncodingIsNeverOverwritten) {
    const std::string latin1 = "\xC9t\xE9 \xE0 Paris\n";
    write(latin1);
    start();
    EXPECT_EQ(app->wiki_text, default_wiki_text());
    EXPECT_EQ(file(), latin1);
}

TEST_F(Wiki, ReloadShowsTheEditedFileAndKeepsTheTextOnFailure) {
    write("Première version\n");
    start();
    EXPECT_EQ(app->wiki_text, "Première version\n");
    app->desktop.window(WindowId::Wiki).shown = true;
    frames(3);
    write("Deuxième version\n");
    ASSERT_TRUE(host.click("wiki_window", "Recharger info.txt"));
    frames(3);
    EXPECT_EQ(app->wiki_text, "Deuxième version\n");

    write("\xFF\xFE");
    app->reload_wiki_text();
    EXPECT_EQ(app->wiki_text, "Deuxième version\n");
    std::filesystem::remove(station.wiki_path);
    app->reload_wiki_text();
    EXPECT_EQ(app->wiki_text, "Deuxième version\n");
}

// A FIFO at info.txt or at the waterfall's history: opening one to read waits for a writer that
// never comes, and the console hung at start (or at exit). Both count as absent, are never
// waited on and are not written over.
TEST_F(Wiki, AFifoAtAFileReadAtStartOrWrittenAtExitIsAbsentAndLeftAlone) {
    ASSERT_EQ(::mkfifo(station.wiki_path.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(station.history_path.c_str(), 0600), 0);
    start();
    EXPECT_EQ(app->wiki_text, default_wiki_text());
    EXPECT_TRUE(app->scope.history.empty());
    app->scope.history.push_back(ScopeLineData(475, 7));
    app->reload_wiki_text();
    EXPECT_EQ(app->wiki_text, default_wiki_text());
    frames(2);
    app->on_exit();
    EXPECT_TRUE(std::filesystem::is_fifo(station.wiki_path));
    EXPECT_TRUE(std::filesystem::is_fifo(station.history_path));
}

// libstdc++ throws from the read of a directory: the console must start on the guide anyway,
// leave the directory alone, and keep its text when a reload meets the same directory.
TEST_F(Wiki, ADirectoryInPlaceOfTheFileLeavesTheGuide) {
    ASSERT_TRUE(std::filesystem::create_directory(station.wiki_path));
    ASSERT_NO_THROW(start());
    EXPECT_EQ(app->wiki_text, default_wiki_text());
    EXPECT_TRUE(std::filesystem::is_directory(station.wiki_path));
    app->wiki_text = "édité";
    ASSERT_NO_THROW(app->reload_wiki_text());
    EXPECT_EQ(app->wiki_text, "édité");
    app->desktop.window(WindowId::Wiki).shown = true;
    frames(3);
    EXPECT_TRUE(host.visible("wiki_window"));
}

struct AddressCase {
    const char* name;
    const char* directory;
    const char* file;
    const char* address;
};

class TutorialAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(TutorialAddress, FileAddressOfTheWorkingDirectory) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(tutorial_address(c.directory, c.file), c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TutorialAddress,
    testing::Values(AddressCase{"Windows", "C:\\Program Files\\Kovarel", general_tutorial_file,
                                "file:///C:/Program Files/Kovarel/Tutoriel géneral.html"},
                    AddressCase{"WindowsRoot", "D:\\", com0com_tutorial_file,
                                "file:///D:/Tutoriel virtual com0com.html"},
                    AddressCase{"Posix", "/home/f4abc/kovarel", build_tutorial_file,
                                "file:///home/f4abc/kovarel/Tutoriel compilation.html"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST_F(ShellWindows, MenuOpensTheGuidesAndShowsWindows) {
    start();
    show(WindowId::Menu);
    frames(2);
    ASSERT_TRUE(host.click("menu_window", "🔌 Connexion com0com"));
    frames(3);
    EXPECT_EQ(station.opened_addresses,
              (std::vector<std::string>{"file:///station/Tutoriel virtual com0com.html"}));

    ASSERT_TRUE(host.click("menu_window", "⏰ Horloge UTC / CET"));
    frames(3);
    EXPECT_TRUE(app->desktop.window(WindowId::Clock).shown);
    EXPECT_TRUE(host.visible("clock_window"));
    ASSERT_TRUE(host.click("menu_window", "Clair (Blanc lumineux)"));
    frames(3);
    EXPECT_EQ(app->desktop.theme, Theme::Light);
}

// Each check box of the menu shows its window; the window's close button hides it again and
// clears the box.
struct MenuBoxCase {
    const char* name;
    const char* label;
    const char* window;
};

class MenuCheckBox : public ShellWindows, public testing::WithParamInterface<MenuBoxCase> {};

TEST_P(MenuCheckBox, ShowsItsWindowUntilItsCloseButton) {
    const MenuBoxCase& c = GetParam();
    start();
    show(WindowId::Menu);
    frames(2);
    ASSERT_FALSE(host.visible(c.window));
    ASSERT_TRUE(host.click("menu_window", c.label));
    frames(3);
    ASSERT_TRUE(host.visible(c.window));
    host.press_close(c.window);
    frames(3);
    EXPECT_FALSE(host.visible(c.window));
    ASSERT_TRUE(host.click("menu_window", c.label));
    frames(3);
    EXPECT_TRUE(host.visible(c.window)) << "the box was cleared by the close";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MenuCheckBox,
    testing::Values(MenuBoxCase{"Config", "⚙ Configuration COM", "config_window"},
                    MenuBoxCase{"MemManager", "📕 Gérer les Mémoires SQL", "mem_manager_window"},
                    MenuBoxCase{"Gains", "🎚 Réglages Gains", "gains_window"},
                    MenuBoxCase{"Csv", "📥 Import/Export CSV", "csv_window"},
                    MenuBoxCase{"Wiki", "ℹ Mini-Wiki / Info", "wiki_window"},
                    MenuBoxCase{"Scope", "📈 Spectre & Waterfall", "scope_window"},
                    MenuBoxCase{"Keyer", "🎙 Lanceur d'Appel", "keyer_window"},
                    MenuBoxCase{"Clock", "⏰ Horloge UTC / CET", "clock_window"}),
    [](const testing::TestParamInfo<MenuBoxCase>& info) { return std::string(info.param.name); });

TEST_F(ShellWindows, GainsWindowAlwaysOpensAtItsOwnSize) {
    start();
    app->desktop.window(WindowId::Gains).shown = true;
    frames(2);
    ASSERT_TRUE(host.visible("gains_window"));
    EXPECT_EQ(host.window("gains_window")->title, "🎚 Réglages Gains & Niveaux");
    EXPECT_EQ(host.window("gains_window")->state.inner_size, (Vec2f{320.0f, 540.0f}));
    host.resize("gains_window", {400.0f, 600.0f});
    frames(2);
    EXPECT_EQ(host.window("gains_window")->state.inner_size, (Vec2f{320.0f, 540.0f}));
    EXPECT_EQ(station.resize_lines.str().find("Gains"), std::string::npos) << "never logged";
}

TEST_F(ShellWindows, UnreadableWorkingDirectoryOpensNothing) {
    station.working_directory = std::nullopt;
    start();
    EXPECT_FALSE(app->open_tutorial(general_tutorial_file));
    EXPECT_TRUE(station.opened_addresses.empty());
}

} // namespace
} // namespace kovarel
