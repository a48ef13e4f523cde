#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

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

TEST(ScopeLines, ALineOfAnotherWidthRestartsTheHistory) {
    ScopeState scope;
    reset_scope_buffers(scope);
    accept_scope_line(scope, ScopeLineData(475, 1));
    accept_scope_line(scope, ScopeLineData(689, 2));
    ASSERT_EQ(scope.history.size(), 1u);
    EXPECT_EQ(scope.settings.line_width, 689u);
    EXPECT_EQ(scope.pixels.size(), 689u * 100u);
}

} // namespace
} // namespace kovarel
