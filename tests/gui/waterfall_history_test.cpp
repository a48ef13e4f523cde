#include <gtest/gtest.h>

#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "console_fixture.h"
#include "gui/scope/waterfall_history.h"

// What reaches the disk, as the save asks the system: fsync and rename calls are recorded
// (while `recording`) and passed on to the C library.
namespace durability {
std::mutex lock;
bool recording = false;
std::vector<std::string> calls;

std::string path_of(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), target, sizeof(target) - 1);
    return size < 0 ? std::string("?") : std::string(target, static_cast<std::size_t>(size));
}
void record(std::string call) {
    std::lock_guard hold(lock);
    if (recording) calls.push_back(std::move(call));
}
} // namespace durability

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    durability::record("fsync " + durability::path_of(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    durability::record(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace kovarel {
namespace {

class WaterfallHistory : public testing::Test {
  protected:
    ~WaterfallHistory() override {
        std::filesystem::remove(path);
        std::filesystem::remove(path.string() + ".tmp");
    }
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

// The file is read up to the waterfall's size: a short file gives its whole lines, a file
// written with a larger depth (or any larger file) gives only the first depth lines.
TEST_F(WaterfallHistory, ReadsAtMostTheWaterfallsLines) {
    const struct {
        std::size_t file_size;
        std::size_t lines;
    } cases[] = {{0, 0},           {474, 0},
                 {475, 1},         {475 * 3 + 10, 3},
                 {475 * 100, 100}, {475 * 100 + 474, 100},
                 {475 * 250, 100}};
    for (const auto& c : cases) {
        write_file(c.file_size);
        ScopeState scope;
        load_waterfall_history(path, scope);
        ASSERT_EQ(scope.history.size(), c.lines) << c.file_size << " bytes";
        if (c.lines > 0) {
            EXPECT_EQ(scope.history.back(), ScopeLineData(475, c.lines - 1));
        }
    }
}

TEST_F(WaterfallHistory, LoadedLinesAreDrawnAtOnce) {
    write_file(475 * 2);
    ScopeState scope;
    scope.settings.noise_threshold = 0.0f;
    scope.settings.palette = 6;
    load_waterfall_history(path, scope);
    // Line 1 (newest first: row 1) has amplitude 1: grey (1 / 160) x 255 = 1.
    EXPECT_EQ(waterfall_row(scope, 1)[0], pack_rgba({1, 1, 1}));
    EXPECT_EQ(waterfall_row(scope, 2)[0], 0xFF000000u);
}

// A save that cannot finish (here: the file size limit stops its writes, as a crash or a full
// disk would) leaves the previous history whole.
TEST_F(WaterfallHistory, ASaveThatFailsHalfWayLeavesThePreviousFile) {
    ScopeState old_scope;
    old_scope.settings.line_width = 4;
    old_scope.history = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    save_waterfall_history(path, old_scope);
    ASSERT_EQ(std::filesystem::file_size(path), 8u);

    ScopeState new_scope;
    new_scope.settings.line_width = 475;
    new_scope.history.assign(200, ScopeLineData(475, 9));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        save_waterfall_history(path, new_scope);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    ScopeState loaded;
    loaded.settings.line_width = 4;
    load_waterfall_history(path, loaded);
    EXPECT_EQ(loaded.history, old_scope.history);
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
}

// A power cut just after the save must leave the old history or the new one: the new bytes
// are on the disk before the rename, and the rename is made durable by syncing the folder.
TEST_F(WaterfallHistory, SaveSyncsTheFileThenRenamesThenSyncsTheFolder) {
    ScopeState scope;
    scope.settings.line_width = 4;
    scope.history = {{1, 2, 3, 4}};
    {
        std::lock_guard hold(durability::lock);
        durability::calls.clear();
        durability::recording = true;
    }
    save_waterfall_history(path, scope);
    std::vector<std::string> calls;
    {
        std::lock_guard hold(durability::lock);
        durability::recording = false;
        calls = durability::calls;
    }
    const std::string temporary = path.string() + ".tmp";
    const std::vector<std::string> expected = {"fsync " + temporary,
                                               "rename " + temporary + " " + path.string(),
                                               "fsync " + path.parent_path().string()};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(std::filesystem::file_size(path), 4u);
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
