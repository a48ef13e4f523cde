#pragma once
// Runs the simulated transceiver as a child process on a pseudo-terminal, reachable through
// a symlink, with its frame log.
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

extern char** environ;

namespace kovarel::testing {

class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> extra_args = {}) {
        dir_ = std::filesystem::temp_directory_path() /
               ("kovarel-sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(dir_);
        link_ = (dir_ / "radio").string();
        log_ = (dir_ / "sim.log").string();
        control_ = (dir_ / "control").string();
        std::vector<std::string> args{KOVAREL_SIM_PATH, "--link", link_, "--log", log_,
                                      "--control",      control_};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 300 && !std::filesystem::exists(link_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& port() const { return link_; }
    void unplug() const { ::kill(pid_, SIGUSR1); }
    // One line to the simulator's control FIFO ("knob 100 50 3000"); false when it cannot be
    // written.
    bool control(const std::string& line) const {
        const int fd = ::open(control_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        const std::string text = line + "\n";
        const bool written =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        return written;
    }

    // Logged frames, "RX" (what the simulator received) or "TX", as hex text "FE FE ..". A last
    // line the simulator is still writing (no line end yet) is left for the next read.
    std::vector<std::string> frames(const std::string& direction) const {
        std::ifstream in(log_);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line) && !in.eof()) {
            const auto at = line.find(' ' + direction + ' ');
            if (at != std::string::npos) out.push_back(line.substr(at + direction.size() + 2));
        }
        return out;
    }

    // Where the simulator is tuned now: its "state A <Hz> <mode> <filter> <data> B ... selected
    // A|B split 0|1" log line, asked for with SIGUSR2. Empty when none came within 2 s.
    std::string tuning() const {
        const std::size_t before = tuning_lines().size();
        ::kill(pid_, SIGUSR2);
        for (int i = 0; i < 200; ++i) {
            const std::vector<std::string> lines = tuning_lines();
            if (lines.size() > before) return lines.back();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

  private:
    std::vector<std::string> tuning_lines() const {
        std::vector<std::string> out;
        for (const std::string& line : frames("EV"))
            if (line.rfind("state ", 0) == 0) out.push_back(line);
        return out;
    }
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path dir_;
    std::string link_;
    std::string log_;
    std::string control_;
    pid_t pid_ = -1;
};

} // namespace kovarel::testing
