#pragma once
// The options of kovarel-sim, parsed from its command line.
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "radio_sim/sim_options.h"
#include "radio_sim/simulated_radio.h"

namespace kovarel {

struct SimCommandLine {
    SimOptions radio;
    std::string link_path;                          // symlink to the pty; empty for none
    std::string log_path;                           // frame log; empty for none
    std::string control_path;                       // FIFO of panel actions; empty for none
    std::optional<std::chrono::milliseconds> unplug_after;
    std::chrono::milliseconds replug_delay{1000};
    bool reenumerate = false; // the power-on burst also unplugs and replugs the port
    bool help = false;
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

} // namespace kovarel
