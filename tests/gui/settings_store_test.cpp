// Settings through the real station store: a save keeps keys the console does not know, and a
// restart gives back what was saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "database/station_database.h"
#include "gui/shell/console_shell.h"
#include "main/station_services.h"

namespace kovarel {
namespace {

class SettingsStore : public testing::Test {
  protected:
    SettingsStore() {
        previous_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("kovarel_settings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~SettingsStore() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

TEST_F(SettingsStore, SaveKeepsUnknownKeysAndARestartRestores) {
    const std::vector<SettingPair> foreign{{"imported_colour", "bleu"}, {"af_gain", "17"}};
    {
        ConsoleShell first(station_services()); // creates memories.db
        ASSERT_TRUE(StationDatabase{}.save_settings(foreign).ok());
    }
    {
        ConsoleShell console(station_services());
        EXPECT_EQ(console.radio.controls[Control::AfGain], 17);
        console.radio.controls[Control::AfGain] = 99;
        console.desktop.window(WindowId::Clock).position = {123.5f, 456.0f};
        console.scope.history = {ScopeLineData(475, 3)};
        console.on_exit();
    }
    const SettingsMap table = StationDatabase{}.load_settings();
    EXPECT_EQ(table.at("imported_colour"), "bleu");
    EXPECT_EQ(table.size(), settings_key_count + 1);
    EXPECT_EQ(std::filesystem::file_size("waterfall_history.bin"), 475u);

    ConsoleShell restarted(station_services());
    EXPECT_EQ(restarted.radio.controls[Control::AfGain], 99);
    EXPECT_EQ(restarted.desktop.window(WindowId::Clock).position, (Vec2f{123.5f, 456.0f}));
    EXPECT_EQ(restarted.scope.history.size(), 1u);
}

} // namespace
} // namespace kovarel
