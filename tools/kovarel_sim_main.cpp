// kovarel-sim: a simulated Icom transceiver on a pseudo-terminal, for tests, benchmarks and
// trying the console without a radio. One thread: poll() on the pty master, the simulated
// radio fed with what arrives and ticked for its scope sweeps. With --network it serves the
// radio's network side on three UDP ports instead of the pty.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "radio_sim/frame_log.h"
#include "radio_sim/network_ports.h"
#include "radio_sim/pty_endpoint.h"
#include "radio_sim/sim_command_line.h"
#include "radio_sim/simulated_radio.h"
#include "radio_sim/state_text.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t unplug_requested = 0;
volatile std::sig_atomic_t tuning_requested = 0;
volatile std::sig_atomic_t quit_requested = 0;

void on_signal(int signal) {
    if (signal == SIGUSR1)
        unplug_requested = 1;
    else if (signal == SIGUSR2)
        tuning_requested = 1;
    else
        quit_requested = 1;
}

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: poll() returns at once
    for (int signal : {SIGUSR1, SIGUSR2, SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Unsent output beyond this is dropped frame by frame, as a radio whose USB host stopped
// reading would lose it.
constexpr std::size_t output_limit = 256 * 1024;
// Longest poll() wait: bounds how late a signal or a timer is noticed.
constexpr Clock::duration longest_wait = 50ms;

class SimHost {
  public:
    explicit SimHost(const SimCommandLine& options)
        : options_(options), start_(Clock::now()), radio_(options.radio, start_) {}

    int run();

  private:
    int run_network();
    bool plug();
    void unplug(Clock::time_point now, const char* why);
    void read_input(Clock::time_point now);
    bool open_control();
    void read_control(Clock::time_point now);
    void queue(std::vector<Bytes>& frames);
    void write_output();
    void note_power(PowerState before, Clock::time_point now);
    int wait_ms(Clock::time_point now) const;

    SimCommandLine options_;
    Clock::time_point start_;
    SimulatedRadio radio_;
    FrameLog log_;
    PtyEndpoint pty_;
    bool plugged_ = false;
    Clock::time_point replug_at_{};
    bool auto_unplug_pending_ = false;
    Bytes output_;
    int control_fd_ = -1;
    int control_keeper_fd_ = -1; // our own writer: the FIFO never reads as ended between writers
    std::string control_text_;   // a line not yet ended
    std::unique_ptr<NetworkPorts> network_;
    std::vector<Bytes> network_unsolicited_; // the panel's and the scope's, for the CI-V stream
};

// The network side's loop: the ports waited on, the control FIFO read between waits (a line
// is noticed within 50 ms), the radio ticked.
int SimHost::run_network() {
    network_ = std::make_unique<NetworkPorts>(*options_.network, radio_, log_);
    if (const std::string error = network_->open(); !error.empty()) {
        std::fprintf(stderr, "kovarel-sim: cannot serve the network side: %s\n", error.c_str());
        return 1;
    }
    log_.event("network serving " + options_.network->host + ":" +
               std::to_string(options_.network->control_port));
    std::printf("NETWORK %s:%u\n", options_.network->host.c_str(),
                static_cast<unsigned>(options_.network->control_port));
    std::fflush(stdout);
    while (!quit_requested) {
        Clock::time_point now = Clock::now();
        Clock::time_point until = now + longest_wait;
        if (const auto deadline = radio_.next_deadline()) until = std::min(until, *deadline);
        network_->wait(now, until);
        now = Clock::now();
        read_control(now);
        network_->receive_all(now);
        std::vector<Bytes> unsolicited = radio_.tick(now);
        for (const std::uint64_t hz : radio_.take_knob_steps())
            log_.event("knob " + std::to_string(hz));
        queue(unsolicited);
        network_->tick(now, network_unsolicited_);
        network_unsolicited_.clear();
        if (tuning_requested) {
            tuning_requested = 0;
            log_.event(describe_tuning(radio_.state()));
        }
    }
    if (control_fd_ >= 0) {
        close(control_fd_);
        close(control_keeper_fd_);
        unlink(options_.control_path.c_str());
    }
    return 0;
}

bool SimHost::open_control() {
    if (options_.control_path.empty()) return true;
    unlink(options_.control_path.c_str());
    if (mkfifo(options_.control_path.c_str(), 0600) != 0 ||
        (control_fd_ = open(options_.control_path.c_str(), O_RDONLY | O_NONBLOCK)) < 0 ||
        (control_keeper_fd_ = open(options_.control_path.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
        std::fprintf(stderr, "kovarel-sim: cannot make the control FIFO %s: %s\n",
                     options_.control_path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

void SimHost::read_control(Clock::time_point now) {
    if (control_fd_ < 0) return;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(control_fd_, buffer, sizeof buffer)) > 0) {
        control_text_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = control_text_.find('\n'); end != std::string::npos;
             end = control_text_.find('\n')) {
            const std::string line = control_text_.substr(0, end);
            control_text_.erase(0, end + 1);
            if (network_) {
                if (const auto control = parse_network_control_line(line)) {
                    log_.event("control " + line);
                    network_->control(*control, now);
                    continue;
                }
            }
            if (const auto knob = parse_control_line(line)) {
                radio_.start_knob_turn(*knob, now);
                log_.event("control " + line);
                continue;
            }
            const auto action = parse_panel_action(line);
            log_.event((action ? "panel " : "panel ignored ") + line);
            if (!action) continue;
            std::vector<Bytes> sent = radio_.operate(*action, now);
            queue(sent);
        }
    }
}

bool SimHost::plug() {
    auto opened = open_raw_pty();
    if (!opened.error.empty()) {
        std::fprintf(stderr, "kovarel-sim: cannot open a pseudo-terminal: %s\n",
                     opened.error.c_str());
        return false;
    }
    pty_ = opened.pty;
    if (!options_.link_path.empty()) {
        const std::string error = point_symlink(options_.link_path, pty_.slave_path);
        if (!error.empty()) {
            std::fprintf(stderr, "kovarel-sim: cannot link %s: %s\n", options_.link_path.c_str(),
                         error.c_str());
            close_pty(pty_);
            return false;
        }
    }
    plugged_ = true;
    log_.event("plug " + pty_.slave_path);
    std::printf("PTY %s\n", pty_.slave_path.c_str());
    std::fflush(stdout);
    return true;
}

void SimHost::unplug(Clock::time_point now, const char* why) {
    // A USB port's device node goes with the device. A link left to the freed pty would name
    // whichever pty the system hands out next, another program's (a console that reconnects
    // before the replug would open it).
    if (!options_.link_path.empty()) unlink(options_.link_path.c_str());
    close_pty(pty_);
    output_.clear();
    plugged_ = false;
    replug_at_ = now + options_.replug_delay;
    log_.event(std::string("unplug ") + why);
}

void SimHost::queue(std::vector<Bytes>& frames) {
    if (network_) {
        network_unsolicited_.insert(network_unsolicited_.end(), frames.begin(), frames.end());
        return;
    }
    for (const Bytes& frame : frames) {
        if (!plugged_ || output_.size() + frame.size() > output_limit) continue;
        output_.insert(output_.end(), frame.begin(), frame.end());
        log_.frame("TX", frame);
    }
}

void SimHost::write_output() {
    while (plugged_ && !output_.empty()) {
        const ssize_t n = write(pty_.master, output_.data(), output_.size());
        if (n <= 0) return; // full (EAGAIN) or failing: try again on the next pass
        output_.erase(output_.begin(), output_.begin() + n);
    }
}

void SimHost::read_input(Clock::time_point now) {
    std::uint8_t buffer[4096];
    while (plugged_) {
        const ssize_t n = read(pty_.master, buffer, sizeof buffer);
        if (n <= 0) return;
        const PowerState before = radio_.power();
        SimExchange exchange = radio_.receive(std::span(buffer, static_cast<std::size_t>(n)), now);
        for (const Bytes& frame : exchange.received)
            log_.frame("RX", frame);
        queue(exchange.sent);
        note_power(before, now);
    }
}

void SimHost::note_power(PowerState before, Clock::time_point now) {
    const PowerState after = radio_.power();
    if (after == before) return;
    if (after == PowerState::Waking) {
        log_.event("power-on burst");
        if (options_.reenumerate && plugged_) unplug(now, "re-enumeration");
    } else if (after == PowerState::On) {
        log_.event("power on");
    } else {
        log_.event("power off");
    }
}

int SimHost::wait_ms(Clock::time_point now) const {
    Clock::time_point until = now + longest_wait;
    if (const auto deadline = radio_.next_deadline()) until = std::min(until, *deadline);
    if (!plugged_) until = std::min(until, replug_at_);
    if (auto_unplug_pending_) until = std::min(until, start_ + *options_.unplug_after);
    if (until <= now) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    return static_cast<int>(wait.count());
}

int SimHost::run() {
    if (!options_.log_path.empty()) {
        const std::string error = log_.open(options_.log_path);
        if (!error.empty()) {
            std::fprintf(stderr, "kovarel-sim: cannot write %s: %s\n", options_.log_path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    auto_unplug_pending_ = options_.unplug_after.has_value();
    if (!open_control()) return 1;
    if (options_.network) return run_network();
    if (!plug()) return 1;

    while (!quit_requested) {
        Clock::time_point now = Clock::now();
        if (unplug_requested) {
            unplug_requested = 0;
            if (plugged_) unplug(now, "on request");
        }
        if (auto_unplug_pending_ && now >= start_ + *options_.unplug_after) {
            auto_unplug_pending_ = false;
            if (plugged_) unplug(now, "on schedule");
        }
        if (!plugged_ && now >= replug_at_ && !plug()) return 1;
        if (tuning_requested) {
            tuning_requested = 0;
            log_.event(describe_tuning(radio_.state()));
        }

        const int timeout = wait_ms(now);
        pollfd control{control_fd_, POLLIN, 0}; // a negative fd is left out by poll()
        if (plugged_) {
            pollfd fds[2] = {
                {pty_.master, static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0},
                control};
            const int ready = poll(fds, 2, timeout);
            const pollfd& pfd = fds[0];
            const bool hung_up = ready > 0 && (pfd.revents & (POLLHUP | POLLERR)) &&
                                 !(pfd.revents & POLLIN) && !(fds[1].revents & POLLIN);
            if (hung_up) { // nothing to read but poll() would not wait: sleep instead
                const timespec pause{0, static_cast<long>(timeout) * 1'000'000};
                nanosleep(&pause, nullptr);
            }
        } else {
            poll(&control, 1, timeout);
        }

        now = Clock::now();
        read_control(now);
        read_input(now);
        const PowerState before = radio_.power();
        std::vector<Bytes> unsolicited = radio_.tick(now);
        for (const std::uint64_t hz : radio_.take_knob_steps())
            log_.event("knob " + std::to_string(hz));
        for (const std::string& line : radio_.take_keyer_events())
            log_.event(line);
        note_power(before, now);
        queue(unsolicited);
        write_output();
    }
    close_pty(pty_);
    if (!options_.link_path.empty()) unlink(options_.link_path.c_str());
    if (control_fd_ >= 0) {
        close(control_fd_);
        close(control_keeper_fd_);
        unlink(options_.control_path.c_str());
    }
    return 0;
}

} // namespace
} // namespace kovarel

int main(int argc, char** argv) {
    using namespace kovarel;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const CommandLineResult parsed = parse_sim_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kovarel-sim: %s\n%s", parsed.error.c_str(), sim_usage().data());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sim_usage().data(), stderr);
        return 0;
    }
    install_signal_handlers();
    SimHost host(parsed.options);
    return host.run();
}
