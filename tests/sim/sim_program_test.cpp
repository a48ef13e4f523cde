// kovarel-sim as a process: it serves its pty, logs every frame, and comes back on a new pty
// after being unplugged (on SIGUSR1, or when a power-on re-enumerates its USB port).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "comm/civ_frame.h"
#include "comm/command_set.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Generous bounds for waits on another process; none of them measures speed.
constexpr auto patience = 5s;

class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>(KOVAREL_SIM_PROGRAM)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(KOVAREL_SIM_PROGRAM, argv.data());
            _exit(127);
        }
        close(out[1]);
        stdout_ = out[0];
    }
    ~SimProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }
    void signal(int sig) const { kill(pid_, sig); }

    // The next line on the simulator's stdout, or "" when none came in time.
    std::string next_line() {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            if (const auto nl = pending_.find('\n'); nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            pollfd pfd{stdout_, POLLIN, 0};
            if (poll(&pfd, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = read(stdout_, buf, sizeof buf);
            if (n <= 0) return {};
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        return {};
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string pending_;
};

int open_raw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

// Reads until `count` bytes came or the wait ran out.
Bytes read_bytes(int fd, std::size_t count, Clock::duration wait = patience) {
    Bytes got;
    const auto deadline = Clock::now() + wait;
    while (got.size() < count && Clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 50) <= 0) continue;
        std::uint8_t buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

// True when the port reports the device gone, as the console's serial port sees an unplug.
bool port_vanishes(int fd) {
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 50) <= 0) continue;
        if (pfd.revents & (POLLHUP | POLLERR)) return true;
        std::uint8_t b;
        if (read(fd, &b, 1) <= 0) return true;
    }
    return false;
}

void send(int fd, const Bytes& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

const Bytes frequency_query{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};
const Bytes frequency_reply{0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x40, 0x07, 0x14, 0x00, 0xFD};

struct ScratchDir {
    fs::path path = fs::temp_directory_path() /
                    ("kovarel-sim-test-" + std::to_string(getpid()) + "-" +
                     std::to_string(Clock::now().time_since_epoch().count()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() { fs::remove_all(path); }
};

TEST(SimProgram, AnswersOnItsPtyAndLogsEveryFrame) {
    ScratchDir dir;
    const std::string link = (dir.path / "radio").string();
    const std::string log = (dir.path / "frames.log").string();
    SimProcess sim({"--link", link, "--log", log});
    const std::string first = sim.next_line();
    ASSERT_EQ(first.rfind("PTY /dev/pts/", 0), 0u) << first;
    EXPECT_EQ(fs::read_symlink(link).string(), first.substr(4));

    const int fd = open_raw(link);
    ASSERT_GE(fd, 0);
    send(fd, frequency_query);
    EXPECT_EQ(read_bytes(fd, frequency_reply.size()), frequency_reply);
    close(fd);

    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // "<microseconds> RX|TX <hex bytes>"
    const auto has = [&](const std::string& entry) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            const auto space = l.find(' ');
            return space != std::string::npos && space > 0 &&
                   l.find_first_not_of("0123456789") == space && l.substr(space + 1) == entry;
        });
    };
    EXPECT_TRUE(has("RX FE FE 94 E0 03 FD"));
    EXPECT_TRUE(has("TX FE FE E0 94 03 00 40 07 14 00 FD"));
}

// What the radio answers to `query` once it answers `expected`, asking again while it does not:
// the FIFO and the pty are read in turn, so a panel action lands a moment after its line.
Bytes answer_once_it_is(int fd, const Bytes& query, const Bytes& expected) {
    Bytes reply;
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        send(fd, query);
        reply = read_bytes(fd, expected.size(), 1s);
        if (reply == expected) break;
        std::this_thread::sleep_for(20ms);
    }
    return reply;
}

TEST(SimProgram, PanelActionsWrittenToTheControlFifoChangeTheRadio) {
    ScratchDir dir;
    const std::string link = (dir.path / "radio").string();
    const std::string control = (dir.path / "panel").string();
    SimProcess sim({"--link", link, "--control", control});
    ASSERT_EQ(sim.next_line().rfind("PTY /dev/pts/", 0), 0u);
    const int fd = open_raw(link);
    ASSERT_GE(fd, 0);
    const Bytes data_query{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x06, 0xFD};
    const Bytes data_off{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x06, 0x00, 0x00, 0xFD};
    const Bytes data_on{0xFE, 0xFE, 0xE0, 0x94, 0x1A, 0x06, 0x01, 0x01, 0xFD};
    send(fd, data_query);
    EXPECT_EQ(read_bytes(fd, data_off.size()), data_off);

    std::ofstream(control) << "data on\nfrequency 7050000\n" << std::flush;
    EXPECT_EQ(answer_once_it_is(fd, data_query, data_on), data_on);
    const Bytes moved{0xFE, 0xFE, 0xE0, 0x94, 0x03, 0x00, 0x00, 0x05, 0x07, 0x00, 0xFD};
    EXPECT_EQ(answer_once_it_is(fd, frequency_query, moved), moved);

    std::ofstream(control) << "data off\n" << std::flush;
    EXPECT_EQ(answer_once_it_is(fd, data_query, data_off), data_off);
    close(fd);
}

TEST(SimProgram, UnplugOnSignalThenReturnsOnANewPty) {
    ScratchDir dir;
    const std::string link = (dir.path / "radio").string();
    SimProcess sim({"--link", link, "--replug-delay", "200"});
    ASSERT_EQ(sim.next_line().rfind("PTY ", 0), 0u);
    const int old_fd = open_raw(link);
    ASSERT_GE(old_fd, 0);

    sim.signal(SIGUSR1);
    EXPECT_TRUE(port_vanishes(old_fd));
    close(old_fd);

    const std::string again = sim.next_line();
    ASSERT_EQ(again.rfind("PTY /dev/pts/", 0), 0u) << again;
    EXPECT_EQ(fs::read_symlink(link).string(), again.substr(4));
    const int fd = open_raw(link);
    ASSERT_GE(fd, 0);
    send(fd, frequency_query);
    EXPECT_EQ(read_bytes(fd, frequency_reply.size()), frequency_reply);
    close(fd);
}

TEST(SimProgram, AnUnpluggedPortLeavesNoLinkToItsFreedPty) {
    ScratchDir dir;
    const std::string link = (dir.path / "radio").string();
    // Away for longer than the test lasts: what the link names while the port is gone.
    SimProcess sim({"--link", link, "--replug-delay", "600000"});
    ASSERT_EQ(sim.next_line().rfind("PTY /dev/pts/", 0), 0u);
    const int old_fd = open_raw(link);
    ASSERT_GE(old_fd, 0);

    sim.signal(SIGUSR1);
    EXPECT_TRUE(port_vanishes(old_fd));
    close(old_fd);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    const int fd = open_raw(link);
    const int error = errno;
    EXPECT_LT(fd, 0);
    EXPECT_EQ(error, ENOENT);
    if (fd >= 0) close(fd);
}

TEST(SimProgram, PowerOnBurstReenumeratesASwitchedOffRadio) {
    ScratchDir dir;
    const std::string link = (dir.path / "radio").string();
    SimProcess sim({"--link", link, "--off", "--reenumerate", "--wake-delay", "300",
                    "--replug-delay", "200"});
    ASSERT_EQ(sim.next_line().rfind("PTY ", 0), 0u);
    const int old_fd = open_raw(link);
    ASSERT_GE(old_fd, 0);
    send(old_fd, frequency_query);
    EXPECT_TRUE(read_bytes(old_fd, 1, 300ms).empty()); // switched off: silent

    send(old_fd, power_on_burst(0x94));
    EXPECT_TRUE(port_vanishes(old_fd));
    close(old_fd);

    ASSERT_EQ(sim.next_line().rfind("PTY /dev/pts/", 0), 0u);
    const int fd = open_raw(link);
    ASSERT_GE(fd, 0);
    // Awake once the wake delay has passed: keep asking until it answers.
    Bytes reply;
    const auto deadline = Clock::now() + patience;
    while (reply.empty() && Clock::now() < deadline) {
        send(fd, frequency_query);
        reply = read_bytes(fd, frequency_reply.size(), 200ms);
    }
    EXPECT_EQ(reply, frequency_reply);
    close(fd);
}

} // namespace
} // namespace kovarel
