#include "radio_sim/sim_command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "radio/operating_mode.h"

namespace kovarel {
namespace {

bool same_text(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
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

struct StartVfo {
    std::uint64_t hz;
    std::optional<std::uint8_t> mode;
};

// "HZ" or "HZ,MODE" with MODE one of LSB, USB, AM, CW, FM.
std::optional<StartVfo> parse_start_vfo(std::string_view text) {
    const std::size_t comma = text.find(',');
    const std::string_view digits = text.substr(0, comma);
    StartVfo vfo{};
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), vfo.hz);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (comma != std::string_view::npos) {
        const auto mode = mode_from_name(text.substr(comma + 1));
        if (!mode) return std::nullopt;
        vfo.mode = mode_code(*mode);
    }
    return vfo;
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
           "  --vfo-a HZ[,MODE]    VFO A's frequency (14074000) and mode (USB) at start\n"
           "  --vfo-b HZ[,MODE]    the same for VFO B; MODE is LSB, USB, AM, CW or FM\n"
           "  --control PATH       make a FIFO at PATH taking one command a line:\n"
           "                       'knob STEP PERIOD DURATION' turns the knob by STEP Hz (may\n"
           "                       be negative) every PERIOD ms for DURATION ms; each step is\n"
           "                       logged as an 'EV knob <Hz>' line\n"
           "  --link PATH          keep a symlink at PATH pointing to the current pty\n"
           "  --log FILE           log every frame: '<monotonic us> RX|TX <hex bytes>';\n"
           "                       SIGUSR2 logs the VFOs' tuning as an 'EV state ...' line\n"
           "  --control PATH       create a FIFO at PATH; each line written to it is an action\n"
           "                       on the radio's own panel: 'data on', 'data off',\n"
           "                       'frequency HZ'\n"
           "  --unplug-after MS    unplug the port once, MS after start (SIGUSR1 unplugs too)\n"
           "  --replug-delay MS    how long the port stays away when unplugged (1000)\n"
           "  --reenumerate        powering on via the burst also unplugs and replugs the port\n"
           "  --network            serve the radio's network side (IC-705, IC-9700, IC-7610)\n"
           "                       instead of a pty: control, CI-V and audio on UDP ports\n"
           "                       P, P+1, P+2; needs --user and --password; the control FIFO\n"
           "                       also takes 'drop-all SECONDS' and 'kill-session'\n"
           "  --host ADDRESS       the loopback address to serve on (127.0.0.1)\n"
           "  --control-port P     the control port (50001)\n"
           "  --user U             the radio's network user\n"
           "  --password PW        its password (never logged)\n"
           "  --busy NAME          another client, NAME, holds the radio\n"
           "  --loss PCT           lose PCT % of the datagrams, either way\n"
           "  --dup PCT            send PCT % of them twice\n"
           "  --reorder PCT        hold PCT % of them back behind the next one\n"
           "  --tone HZ            stream a tone of HZ on the audio stream, in the codec and\n"
           "                       rate the client asked for, sample n being the tone at n\n"
           "  --tx-audio PATH      write each TX audio packet received to PATH: milliseconds\n"
           "                       since start, keyed (1) or not (0), send seq, the bytes in hex\n";
}

CommandLineResult parse_sim_command_line(std::span<const std::string_view> args) {
    CommandLineResult result;
    SimCommandLine& o = result.options;
    std::array<bool, 2> given_frequency{};
    std::vector<std::pair<std::string_view, std::string_view>> network_text;
    std::vector<std::pair<std::string_view, double>> network_rates;
    std::optional<std::uint16_t> network_port;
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
            if (arg == "--wake-delay")
                o.radio.wake_delay = *ms;
            else if (arg == "--unplug-after")
                o.unplug_after = *ms;
            else
                o.replug_delay = *ms;
        } else if (arg == "--vfo-a" || arg == "--vfo-b") {
            const auto text = value();
            const auto vfo = text ? parse_start_vfo(*text) : std::nullopt;
            if (!vfo) return fail("expects a frequency in Hz, optionally followed by ,MODE");
            const std::size_t index = arg == "--vfo-a" ? 0 : 1;
            o.radio.start_frequency_hz[index] = vfo->hz;
            given_frequency[index] = true;
            if (vfo->mode) o.radio.start_mode[index] = *vfo->mode;
        } else if (arg == "--network") {
            if (!o.network) o.network.emplace();
        } else if (arg == "--host" || arg == "--user" || arg == "--password" || arg == "--busy" ||
                   arg == "--tx-audio") {
            const auto text = value();
            if (!text || text->empty()) return fail("expects a value");
            network_text.emplace_back(arg, *text);
        } else if (arg == "--control-port") {
            const auto text = value();
            unsigned port = 0;
            const auto [end, ec] =
                text ? std::from_chars(text->data(), text->data() + text->size(), port)
                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
            if (ec != std::errc{} || end != text->data() + text->size() || port == 0 ||
                port > 65533)
                return fail("expects a port from 1 to 65533");
            network_port = static_cast<std::uint16_t>(port);
        } else if (arg == "--loss" || arg == "--dup" || arg == "--reorder") {
            const auto text = value();
            double pct = -1;
            if (text) std::from_chars(text->data(), text->data() + text->size(), pct);
            if (!(pct >= 0 && pct <= 100)) return fail("expects a percentage from 0 to 100");
            network_rates.emplace_back(arg, pct);
        } else if (arg == "--tone") {
            const auto text = value();
            double hz = -1;
            if (text) std::from_chars(text->data(), text->data() + text->size(), hz);
            if (!(hz > 0 && hz <= 20000)) return fail("expects a frequency from 1 to 20000 Hz");
            network_rates.emplace_back(arg, hz);
        } else if (arg == "--link" || arg == "--log" || arg == "--control") {
            const auto text = value();
            if (!text || text->empty()) return fail("expects a path");
            std::string& path = arg == "--link"  ? o.link_path
                                : arg == "--log" ? o.log_path
                                                 : o.control_path;
            path = std::string(*text);
        } else {
            result.error = "unknown option " + std::string(arg);
            return result;
        }
    }
    if (!o.network && (!network_text.empty() || !network_rates.empty() || network_port)) {
        result.error = "the network options need --network";
        return result;
    }
    if (o.network) {
        auto& n = *o.network;
        for (const auto& [name, text] : network_text) {
            if (name == "--host")
                n.host = std::string(text);
            else if (name == "--user")
                n.user = std::string(text);
            else if (name == "--password")
                n.password = std::string(text);
            else if (name == "--tx-audio")
                n.tx_audio_path = std::string(text);
            else
                n.busy_holder = std::string(text);
        }
        for (const auto& [name, pct] : network_rates) {
            if (name == "--loss")
                n.loss_percent = pct;
            else if (name == "--dup")
                n.duplicate_percent = pct;
            else if (name == "--tone")
                n.tone_hz = pct;
            else
                n.reorder_percent = pct;
        }
        if (network_port) n.control_port = *network_port;
        if (n.user.empty() || n.password.empty()) {
            result.error = "--network needs --user and --password";
            return result;
        }
        if (!o.radio.model.has_network) {
            result.error = "the " + std::string(o.radio.model.short_name) + " has no network port";
            return result;
        }
        if (n.host.rfind("127.", 0) != 0) {
            result.error = "--host: the network side serves a loopback address only";
            return result;
        }
        if (!o.link_path.empty() || o.unplug_after || o.reenumerate) {
            result.error = "--network serves no pty: --link, --unplug-after and --reenumerate "
                           "do not apply";
            return result;
        }
    }
    // The model may come after the frequencies: check those given against it once all are read.
    for (std::size_t i = 0; i < given_frequency.size(); ++i) {
        const std::uint64_t hz = o.radio.start_frequency_hz[i];
        if (given_frequency[i] && !o.radio.model.accepts(hz)) {
            result.error = std::to_string(hz) + " Hz is outside the " +
                           std::string(o.radio.model.short_name) + "'s range";
            return result;
        }
    }
    return result;
}

} // namespace kovarel

namespace kovarel {

std::optional<KnobTurn> parse_control_line(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    if (words.size() != 4 || words[0] != "knob") return std::nullopt;
    std::array<long long, 3> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string_view w = words[i + 1];
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), values[i]);
        if (ec != std::errc{} || end != w.data() + w.size()) return std::nullopt;
    }
    if (values[1] <= 0 || values[2] < 0) return std::nullopt;
    return KnobTurn{values[0], std::chrono::milliseconds(values[1]),
                    std::chrono::milliseconds(values[2])};
}

} // namespace kovarel

namespace kovarel {

std::optional<NetworkControl> parse_network_control_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    if (line == "kill-session") return KillSession{};
    constexpr std::string_view drop = "drop-all ";
    if (line.rfind(drop, 0) != 0) return std::nullopt;
    const std::string_view number = line.substr(drop.size());
    double seconds = -1;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    if (ec != std::errc{} || end != number.data() + number.size() || !(seconds >= 0) ||
        seconds > 3600)
        return std::nullopt;
    return DropAll{std::chrono::milliseconds(static_cast<long long>(seconds * 1000))};
}

} // namespace kovarel
