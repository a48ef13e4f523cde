#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "console_fixture.h"
#include "gui/scope/waterfall_history.h"

namespace kovarel {
namespace {

class WaterfallHistory : public testing::Test {
  protected:
    ~WaterfallHistory() override { std::filesystem::remove(path); }
    void write_file(std::size_t size) {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i / 475));
    }
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kovarel_wf_" + std::to_string(::getpid()) + ".bin");
};

TEST_F(WaterfallHistory, LoadsWholeLinesAndDropsAPartialTail) {
    write_file(475 * 3 + 10);
    ScopeState scope;
    load_waterfall_history(path, scope);
    ASSERT_EQ(scope.history.size(), 3u);
    EXPECT_EQ(scope.history[0], ScopeLineData(475, 0)) << "file order: newest first";
    EXPECT_EQ(scope.history[2], ScopeLineData(475, 2));
    EXPECT_EQ(scope.pixels.size(), 475u * 100u);
    EXPECT_EQ(scope.smoothed, ScopeLineData(475, 0));
}

TEST_F(WaterfallHistory, MissingFileLeavesAnEmptyHistory) {
    ScopeState scope;
    scope.history.push_back({1, 2, 3});
    load_waterfall_history(path, scope);
    EXPECT_TRUE(scope.history.empty());
    EXPECT_EQ(scope.pixels.size(), 475u * 100u);
}

TEST_F(WaterfallHistory, ZeroWidthAndDepthFallBackToDefaults) {
    write_file(475 * 2);
    ScopeState scope;
    scope.settings.line_width = 0;
    scope.settings.depth = 0;
    load_waterfall_history(path, scope);
    EXPECT_EQ(scope.history.size(), 2u);
    EXPECT_EQ(scope.pixels.size(), 475u * 100u);
}

TEST_F(WaterfallHistory, SaveThenLoadGivesTheSameLines) {
    ScopeState scope;
    scope.settings.line_width = 4;
    scope.history = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    save_waterfall_history(path, scope);
    EXPECT_EQ(std::filesystem::file_size(path), 12u);
    ScopeState loaded;
    loaded.settings.line_width = 4;
    load_waterfall_history(path, loaded);
    EXPECT_EQ(loaded.history, scope.history);
    scope.history.resize(1);
    save_waterfall_history(path, scope);
    EXPECT_EQ(std::filesystem::file_size(path), 4u) << "rewritten, not appended";
}

TEST_F(WaterfallHistory, ADirectoryInPlaceOfTheFileLeavesAnEmptyHistory) {
    ASSERT_TRUE(std::filesystem::create_directory(path));
    ScopeState scope;
    scope.history.push_back({1, 2, 3});
    ASSERT_NO_THROW(load_waterfall_history(path, scope));
    EXPECT_TRUE(scope.history.empty());
    EXPECT_EQ(scope.pixels.size(), 475u * 100u);
    scope.history.push_back(ScopeLineData(475, 7));
    ASSERT_NO_THROW(save_waterfall_history(path, scope));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Sizes whose buffers cannot be made (beyond what a vector holds, or whose pixel count wraps)
// once stopped every start; the console now starts on the default 475 x 100 waterfall.
struct StoredSizeCase {
    const char* name;
    const char* width;
    const char* depth;
};

class StoredWaterfallSize : public ConsoleFixture,
                            public testing::WithParamInterface<StoredSizeCase> {};

TEST_P(StoredWaterfallSize, StartsWithTheDefaultSize) {
    station.table["scope_waterfall_width"] = GetParam().width;
    station.table["scope_waterfall_height"] = GetParam().depth;
    ASSERT_NO_THROW(start());
    EXPECT_EQ(app->scope.settings.line_width, 475u);
    EXPECT_EQ(app->scope.settings.depth, 100u);
    EXPECT_EQ(app->scope.pixels.size(), 475u * 100u);
    frames(2);
    app->on_exit();
    EXPECT_EQ(station.table.at("scope_waterfall_width"), "475");
    EXPECT_EQ(station.table.at("scope_waterfall_height"), "100");
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredWaterfallSize,
    testing::Values(StoredSizeCase{"WidthBeyondAVector", "9223372036854775808", "100"},
                    StoredSizeCase{"PixelCountWraps", "475", "4611686018427387904"},
                    StoredSizeCase{"LargestU64", "18446744073709551615", "18446744073709551615"}),
    [](const testing::TestParamInfo<StoredSizeCase>& info) {
        return std::string(info.param.name);
    });

TEST(ScopeLines, ALineOfAnotherWidthRestartsTheHistory) {
    ScopeState scope;
    reset_scope_buffers(scope);
    accept_scope_line(scope, ScopeLineData(475, 1));
    accept_scope_line(scope, ScopeLineData(689, 2));
    ASSERT_EQ(scope.history.size(), 1u);
    EXPECT_EQ(scope.settings.line_width, 689u);
    EXPECT_EQ(scope.pixels.size(), 689u * 100u);
}

// The link caps its lines, but a line wider than any waterfall kept never sizes the buffers.
TEST(ScopeLines, ALineWiderThanTheWaterfallIsDropped) {
    ScopeState scope;
    reset_scope_buffers(scope);
    accept_scope_line(scope, ScopeLineData(475, 1));
    accept_scope_line(scope, ScopeLineData(4097, 2));
    ASSERT_EQ(scope.history.size(), 1u);
    EXPECT_EQ(scope.history[0], ScopeLineData(475, 1));
    EXPECT_EQ(scope.settings.line_width, 475u);
    EXPECT_EQ(scope.pixels.size(), 475u * 100u);
    accept_scope_line(scope, ScopeLineData(4096, 3));
    EXPECT_EQ(scope.settings.line_width, 4096u) << "the widest line is taken";
    EXPECT_EQ(scope.history.size(), 1u);
}

} // namespace
} // namespace kovarel
