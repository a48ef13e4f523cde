#pragma once
// What an operator does on the simulated transceiver's own front panel rather than over CI-V:
// tests and scripts send these as text lines through the control FIFO (--control PATH).
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace kovarel {

namespace panel {
struct Data {
    bool on;
}; // the DATA switch, on the selected VFO
struct Frequency {
    std::uint64_t hz;
}; // the main dial turned to a frequency
} // namespace panel

using PanelAction = std::variant<panel::Data, panel::Frequency>;

// "data on", "data off", "frequency HZ"; none for anything else.
std::optional<PanelAction> parse_panel_action(std::string_view line);

} // namespace kovarel
