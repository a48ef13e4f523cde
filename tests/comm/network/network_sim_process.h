/*
 * Starts a simulator in the constructor, which blocks until the log says it is serving or the
 * attempts run out, and stops it in the destructor. Tests check serving() first, then connect to
 * control_port(), send orders with control() and follow the effects through the log. The log file
 * is the one channel back from the child: both the start-up wait and wait_for_log poll it by
 * reading it again from the top.
 */
#pragma once
// Runs the simulator's network side as a child process on loopback UDP ports, with its frame
// log and control FIFO. The control port is looked for from a start that depends on the
// process, so parallel tests do not meet; a port taken makes the simulator exit, and the next
// one is tried.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; the child is given the test's own environment
// through it.
extern char** environ;

namespace kovarel::testing {

class NetworkSimProcess {
  public:
    explicit NetworkSimProcess(std::vector<std::string> extra_args = {}) {
        dir_ = std::filesystem::temp_directory_path() /
               ("kovarel-netsim-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        log_ = (dir_ / "sim.log").string();
        control_path_ = (dir_ / "control").string();
        // The start lies between 20000 and 49999, and 39 further steps of 3 add at most 117, so
        // the port fits 16 bits. For pid 1234 and the first instance: 1234 x 37 + 3 = 45661,
        // modulo 30000 is 15661, so 35661, then 35664.
        const unsigned first =
            20000 + static_cast<unsigned>(::getpid() * 37 + counter() * 3) % 30000;
        for (unsigned attempt = 0; attempt < 40 && !serving_; ++attempt) {
            port_ = static_cast<std::uint16_t>(first + attempt * 3);
            spawn(extra_args);
            for (int i = 0; i < 300; ++i) {
                if (log_has("network serving")) {
                    serving_ = true;
                    break;
                }
                int status = 0;
                // Polls without blocking. A child that has exited is reaped here, and pid_ goes
                // back to -1 so that the destructor does not signal a pid the system may have
                // given to another process.
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    ~NetworkSimProcess() {
        // The guard matters: kill with -1 would signal every process the user may signal. The wait
        // that follows makes sure the child is gone before its directory is removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would stop the same child and remove the same directory a second time.
    NetworkSimProcess(const NetworkSimProcess&) = delete;
    NetworkSimProcess& operator=(const NetworkSimProcess&) = delete;

    bool serving() const { return serving_; }
    std::uint16_t control_port() const { return port_; }
    const std::string& log_path() const { return log_; }

    bool control(const std::string& line) const {
        // With O_NONBLOCK, opening a FIFO that nobody reads fails at once; without it the test
        // would hang here.
        const int fd = ::open(control_path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        const std::string text = line + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written;
    }

    // Whole lines of the log, "<us> RX|TX|EV ...", without the instant.
    std::vector<std::string> lines() const {
        std::ifstream in(log_);
        std::vector<std::string> out;
        std::string line;
        // A last line without its newline sets eof and is left out, since the simulator may still
        // be writing it.
        while (std::getline(in, line) && !in.eof()) {
            const auto space = line.find(' ');
            if (space != std::string::npos) out.push_back(line.substr(space + 1));
        }
        return out;
    }
    bool log_has(const std::string& text) const {
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Waits up to `limit` for a log line holding `text`.
    bool wait_for_log(const std::string& text, std::chrono::milliseconds limit) const {
        // A limit of zero returns false without reading the log.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (log_has(text)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

  private:
    void spawn(const std::vector<std::string>& extra_args) {
        // Lines left by an earlier attempt must not be taken for this one's.
        std::filesystem::remove(log_);
        std::vector<std::string> args{
            KOVAREL_SIM_PATH, "--network", "--control-port", std::to_string(port_),
            "--user",         "beer",      "--password",     "beerbeer",
            "--log",          log_,        "--control",      control_path_};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        // These pointers go into the strings of `args`, so they are taken after the last
        // insertion, which could move them, and `args` must live until the spawn.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's standard output and error to /dev/null, so they do not mix with the
        // test's report.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path dir_;
    std::string log_;
    std::string control_path_;
    std::uint16_t port_ = 0;
    bool serving_ = false;
    pid_t pid_ = -1;
};

} // namespace kovarel::testing
