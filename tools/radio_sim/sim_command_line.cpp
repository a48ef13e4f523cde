#include "radio_sim/sim_command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kovarel {
namespace {

bool same_text(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

std::optional<RadioModel> parse_model(std::string_view text) {
    for (const auto& model : radio_models)
        if (same_text(text, model.short_name)) return model;
    unsigned index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec == std::errc{} && end == text.data() + text.size() && index < radio_models.size())
        return radio_models[index];
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> parse_millis(std::string_view text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
    return std::chrono::milliseconds(value);
}

std::optional<double> parse_rate(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !(value > 0) || value > 1000)
        return std::nullopt;
    return value;
}

} // namespace

std::string_view sim_usage() {
    return "usage: kovarel-sim [options]\n"
           "  --model NAME|INDEX   IC-7300 (0), IC-705 (1), IC-9700 (2), IC-7100 (3), IC-7610 (4)\n"
           "  --off                start switched off; wake on the power-on burst\n"
           "  --wake-delay MS      from the power-on burst to answering (1500)\n"
           "  --echo               repeat every received frame, as a shared CI-V bus does\n"
           "  --transceive         broadcast frequency and mode changes (commands 00, 01)\n"
           "  --scope-rate N       scope sweeps per second while streaming (10)\n"
           "  --link PATH          keep a symlink at PATH pointing to the current pty\n"
           "  --log FILE           log every frame: '<monotonic us> RX|TX <hex bytes>'\n"
           "  --unplug-after MS    unplug the port once, MS after start (SIGUSR1 unplugs too)\n"
           "  --replug-delay MS    how long the port stays away when unplugged (1000)\n"
           "  --reenumerate        powering on via the burst also unplugs and replugs the port\n";
}

CommandLineResult parse_sim_command_line(std::span<const std::string_view> args) {
    CommandLineResult result;
    SimCommandLine& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        const auto fail = [&](std::string_view why) {
            result.error = std::string(arg) + ": " + std::string(why);
            return result;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--off") {
            o.radio.start_off = true;
        } else if (arg == "--echo") {
            o.radio.echo = true;
        } else if (arg == "--transceive") {
            o.radio.transceive = true;
        } else if (arg == "--reenumerate") {
            o.reenumerate = true;
        } else if (arg == "--model") {
            const auto text = value();
            const auto model = text ? parse_model(*text) : std::nullopt;
            if (!model) return fail("expects IC-7300, IC-705, IC-9700, IC-7100, IC-7610 or 0..4");
            o.radio.model = *model;
        } else if (arg == "--scope-rate") {
            const auto text = value();
            const auto rate = text ? parse_rate(*text) : std::nullopt;
            if (!rate) return fail("expects a number of sweeps per second above 0");
            o.radio.scope_rate = *rate;
        } else if (arg == "--wake-delay" || arg == "--unplug-after" || arg == "--replug-delay") {
            const auto text = value();
            const auto ms = text ? parse_millis(*text) : std::nullopt;
            if (!ms) return fail("expects milliseconds");
            if (arg == "--wake-delay") o.radio.wake_delay = *ms;
            else if (arg == "--unplug-after") o.unplug_after = *ms;
            else o.replug_delay = *ms;
        } else if (arg == "--link" || arg == "--log") {
            const auto text = value();
            if (!text || text->empty()) return fail("expects a path");
            (arg == "--link" ? o.link_path : o.log_path) = std::string(*text);
        } else {
            result.error = "unknown option " + std::string(arg);
            return result;
        }
    }
    return result;
}

} // namespace kovarel
