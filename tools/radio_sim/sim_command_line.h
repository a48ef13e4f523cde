#pragma once
// The options of kovarel-sim, parsed from its command line.
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "radio_sim/sim_options.h"
#include "radio_sim/simulated_radio.h"

namespace kovarel {

// The radio's network side, served instead of the pty: three UDP ports from the control port
// on, on a loopback address only.
struct SimNetworkLine {
    std::string host = "127.0.0.1";
    std::uint16_t control_port = 50001;
    std::string user;
    std::string password;
    std::optional<std::string> busy_holder;
    double loss_percent = 0;
    double duplicate_percent = 0;
    double reorder_percent = 0;
    double tone_hz = 0;        // a tone on the audio stream; 0 sends no audio
    std::string tx_audio_path; // where the TX audio received is written; empty for nowhere
};

struct SimCommandLine {
    SimOptions radio;
    std::string link_path;    // symlink to the pty; empty for none
    std::string log_path;     // frame log; empty for none
    std::string control_path; // FIFO of panel actions; empty for none
    std::optional<std::chrono::milliseconds> unplug_after;
    std::chrono::milliseconds replug_delay{1000};
    bool reenumerate = false; // the power-on burst also unplugs and replugs the port
    bool help = false;
    std::optional<SimNetworkLine> network;
};

struct CommandLineResult {
    SimCommandLine options;
    std::string error; // empty when the command line was understood
};

// `args` excludes the program name.
CommandLineResult parse_sim_command_line(std::span<const std::string_view> args);

std::string_view sim_usage();

// A line of the control FIFO: "knob STEP_HZ PERIOD_MS DURATION_MS" turns the knob. None when
// the line is not understood.
std::optional<KnobTurn> parse_control_line(std::string_view line);

// Control lines of the network side: "drop-all SECONDS" (the link gone that long) and
// "kill-session" (every client forgotten without a word).
struct DropAll {
    std::chrono::milliseconds duration;
};
struct KillSession {};
using NetworkControl = std::variant<DropAll, KillSession>;
std::optional<NetworkControl> parse_network_control_line(std::string_view line);

} // namespace kovarel
