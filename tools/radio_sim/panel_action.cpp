#include "radio_sim/panel_action.h"

#include <charconv>

namespace kovarel {

std::optional<PanelAction> parse_panel_action(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view verb = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    if (verb == "data") {
        if (value == "on") return panel::Data{true};
        if (value == "off") return panel::Data{false};
        return std::nullopt;
    }
    if (verb == "frequency") {
        std::uint64_t hz = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), hz);
        if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
        return panel::Frequency{hz};
    }
    return std::nullopt;
}

} // namespace kovarel
