// A process killed in the middle of the schedule import must leave the old schedule whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "database/eibi_import.h"
#include "database/station_database.h"
#include "raw_sqlite.h"
#include "scratch_directory.h"

namespace kovarel {
namespace {

using testing::RawSqlite;
using testing::ScratchDirectory;

// In the child only: every new connection gets an update hook that, after this many inserts
// into `eibi`, tells the parent through the pipe and waits to be killed mid-transaction.
// Enough rows that SQLite spills uncommitted pages into the WAL file before the kill.
constexpr int inserts_before_kill = 60000;
int g_report_fd = -1;
int g_inserts = 0;

void count_insert(void*, int operation, const char*, const char* table, sqlite3_int64) {
    if (operation != SQLITE_INSERT || std::strcmp(table, "eibi") != 0) return;
    if (++g_inserts == inserts_before_kill) {
        const char ready = 'k';
        (void)::write(g_report_fd, &ready, 1);
        for (;;)
            ::pause();
    }
}

int install_hook(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(db, count_insert, nullptr);
    return SQLITE_OK;
}

TEST(EibiImportCrash, KilledProcessLeavesTheOldScheduleWhole) {
    ScratchDirectory scratch;
    StationDatabase{}.init_and_load_memories();
    RawSqlite raw;
    ASSERT_EQ(raw.exec("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
                       "(1000, 'Old one', '0000-2400', 'E', 'Eu'), "
                       "(2000, 'Old two', '0000-2400', 'E', 'Eu')"),
              "");
    std::string schedule;
    for (int i = 0; i < 70000; ++i)
        schedule += std::to_string(5900 + i) + ";0000-2400;;;New " + std::to_string(i) + ";E;Eu\n";

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        g_report_fd = pipe_fds[1];
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(install_hook));
        (void)import_eibi_schedule(schedule);
        ::_exit(0); // reached only if the hook never fired
    }
    ::close(pipe_fds[1]);
    pollfd ready{pipe_fds[0], POLLIN, 0};
    const bool mid_import = ::poll(&ready, 1, 30000) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);
    ASSERT_TRUE(mid_import) << "the child never reached the middle of the import";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_GT(std::filesystem::file_size("memories.db-wal"), 1u << 20);

    EXPECT_EQ(raw.rows("SELECT frequency, station FROM eibi ORDER BY id"),
              (std::vector<std::string>{"1000|Old one", "2000|Old two"}));
    EXPECT_EQ(raw.rows("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The file takes a full import afterwards.
    EXPECT_EQ(import_eibi_schedule(schedule).status, EibiImportStatus::Imported);
    EXPECT_EQ(raw.rows("SELECT COUNT(*) FROM eibi"), std::vector<std::string>{"70000"});
}

} // namespace
} // namespace kovarel
