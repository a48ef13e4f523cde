#include "comm/rigctl_session.h"

#include "comm/http_guard.h"
#include "radio/cw_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

namespace kovarel {

// ---- Modes and passbands ----

namespace {

struct ModeName {
    std::string_view name;
    OperatingMode mode;
    bool data;
};
constexpr std::array<ModeName, 8> mode_names{{
    {"USB", OperatingMode::Usb, false},
    {"LSB", OperatingMode::Lsb, false},
    {"CW", OperatingMode::Cw, false},
    {"AM", OperatingMode::Am, false},
    {"FM", OperatingMode::Fm, false},
    {"PKTUSB", OperatingMode::Usb, true},
    {"PKTLSB", OperatingMode::Lsb, true},
    {"PKTFM", OperatingMode::Fm, true},
}};

// Modes Hamlib knows that the console has no command for.
constexpr std::array<std::string_view, 4> modes_not_available{"CWR", "RTTY", "RTTYR", "WFM"};

} // namespace

std::string_view hamlib_mode_name(OperatingMode mode, bool data) {
    const bool has_data_form = mode != OperatingMode::Cw && mode != OperatingMode::Am;
    for (const auto& m : mode_names)
        if (m.mode == mode && m.data == (data && has_data_form)) return m.name;
    return "USB";
}

std::optional<HamlibMode> hamlib_mode_from_name(std::string_view name) {
    for (const auto& m : mode_names)
        if (m.name == name) return HamlibMode{m.mode, m.data};
    return std::nullopt;
}

std::int32_t passband_hz(const RadioModel& model, OperatingMode mode, std::uint8_t filter) {
    const FilterWidths& widths = model.passbands.in(mode);
    return widths[std::clamp<std::uint8_t>(filter, 1, 3) - 1];
}

std::uint8_t filter_for_passband(const RadioModel& model, OperatingMode mode,
                                 std::int64_t width_hz) {
    const FilterWidths& widths = model.passbands.in(mode);
    std::size_t best = 0;
    for (std::size_t i = 1; i < widths.size(); ++i)
        if (std::llabs(widths[i] - width_hz) < std::llabs(widths[best] - width_hz)) best = i;
    return static_cast<std::uint8_t>(best + 1);
}

// ---- "\dump_state" ----

namespace {

// Hamlib's mode bits: AM, CW, USB, LSB, FM, PKTLSB, PKTUSB, PKTFM.
constexpr std::uint64_t mode_am = 1u << 0, mode_cw = 1u << 1, mode_usb = 1u << 2,
                        mode_lsb = 1u << 3, mode_fm = 1u << 5, mode_pktlsb = 1u << 10,
                        mode_pktusb = 1u << 11, mode_pktfm = 1u << 12;
constexpr std::uint64_t all_modes =
    mode_am | mode_cw | mode_usb | mode_lsb | mode_fm | mode_pktlsb | mode_pktusb | mode_pktfm;
constexpr std::uint32_t vfo_a_and_b = 0x3;

std::string hex(std::uint64_t value) {
    std::array<char, 20> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, 16).ptr;
    return "0x" + std::string(text.data(), end);
}

} // namespace

std::string rigctl_dump_state(const RadioModel& model) {
    const std::string range = std::to_string(model.min_hz) + ".000000 " +
                              std::to_string(model.max_hz) + ".000000 " + hex(all_modes);
    const std::string vfo_ant = " " + hex(vfo_a_and_b) + " 0x1\n";
    const std::string range_end = "0 0 0 0 0 0 0\n";
    std::string s;
    s += "0\n"; // protocol version: the layout ends with the parameter masks
    s += "2\n"; // Hamlib model: NET rigctl
    s += "0\n"; // ITU region
    s += range + " -1 -1" + vfo_ant + range_end;       // receive range
    s += range + " 1000 100000" + vfo_ant + range_end; // transmit range, 1 to 100 W
    s += hex(all_modes) + " 1\n0 0\n";                 // tuning step
    const std::uint64_t ssb = mode_usb | mode_lsb | mode_pktusb | mode_pktlsb;
    const std::array<std::pair<std::uint64_t, OperatingMode>, 4> filter_modes{{
        {ssb, OperatingMode::Usb},
        {mode_cw, OperatingMode::Cw},
        {mode_am, OperatingMode::Am},
        {mode_fm | mode_pktfm, OperatingMode::Fm},
    }};
    for (const auto& [modes, mode] : filter_modes)
        for (const auto width : model.passbands.in(mode))
            s += hex(modes) + " " + std::to_string(width) + "\n";
    s += "0 0\n";
    s += "0\n0\n0\n"; // RIT, XIT, IF shift
    s += "0\n";       // announces
    s += "\n\n";      // preamps, attenuators: none listed
    for (int mask = 0; mask < 6; ++mask)
        s += "0x0\n"; // functions, levels, parameters
    return s;
}

// ---- Commands ----

namespace {

struct Reply {
    RigctlError error = RigctlError::Ok;
    std::vector<std::pair<std::string_view, std::string>> values; // label, value
    std::string raw;                                              // "\dump_state" only
};

using Arguments = std::vector<std::string_view>;

struct CommandContext {
    PeerRadio& radio;
    bool& keyed;
    bool& finished;
    std::optional<bool>& chosen_vfo_b;

    // The VFO this client's reads and sets mean.
    bool addressed_vfo_b() const { return chosen_vfo_b.value_or(radio.vfo_b); }
    bool addresses_selected() const { return addressed_vfo_b() == radio.vfo_b; }
};

// The arity of a command whose one argument is the rest of its line, spaces included.
constexpr std::size_t rest_of_line = static_cast<std::size_t>(-1);

struct RigctlCommand {
    char short_name; // 0: long form only
    std::string_view long_name;
    std::size_t arguments; // or rest_of_line
    Reply (*run)(CommandContext&, const Arguments&);
};

Reply error(RigctlError e) {
    return Reply{e, {}, {}};
}

std::optional<std::uint64_t> parse_frequency(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1e13)
        return std::nullopt;
    return static_cast<std::uint64_t>(std::llround(value));
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "VFOA", "VFOB", or "currVFO" for the selected one.
std::optional<bool> parse_vfo(std::string_view name, bool current_is_b) {
    if (name == "VFOA") return false;
    if (name == "VFOB") return true;
    if (name == "currVFO" || name == "VFO") return current_is_b;
    return std::nullopt;
}

std::string vfo_name(bool vfo_b) {
    return vfo_b ? "VFOB" : "VFOA";
}

Reply frequency_reply(std::uint64_t hz, std::string_view label) {
    return Reply{RigctlError::Ok, {{label, std::to_string(hz)}}, {}};
}

Reply mode_reply(const RadioModel& model, const VfoCopy& vfo, std::string_view mode_label,
                 std::string_view width_label) {
    return Reply{RigctlError::Ok,
                 {{mode_label, std::string(hamlib_mode_name(vfo.mode, vfo.data))},
                  {width_label, std::to_string(passband_hz(model, vfo.mode, vfo.filter))}},
                 {}};
}

// A frequency for the selected VFO or the other one; what the worker accepts is what the next
// read gives, until the radio's next report.
Reply set_vfo_frequency(CommandContext& c, std::string_view text, bool selected) {
    const auto hz = parse_frequency(text);
    if (!hz || !c.radio.model().accepts(*hz)) return error(RigctlError::InvalidArgument);
    auto& r = c.radio;
    if (selected) {
        if (!r.submit({cmd::SetFrequency{*hz}})) return error(RigctlError::Rejected);
        r.frequency_hz = *hz;
    } else {
        if (!r.submit({cmd::SetUnselectedFrequency{*hz}})) return error(RigctlError::Rejected);
        r.unselected.frequency_hz = *hz;
        r.unselected_known = true;
    }
    return {};
}

// Passband 0 (the mode's normal width) and -1 (no change) keep the filter in use.
Reply set_vfo_mode(CommandContext& c, const Arguments& a, bool selected) {
    const auto width = parse_integer(a[1]);
    const auto mode = hamlib_mode_from_name(a[0]);
    if (!width) return error(RigctlError::InvalidArgument);
    if (!mode) {
        const bool known = std::find(modes_not_available.begin(), modes_not_available.end(),
                                     a[0]) != modes_not_available.end();
        return error(known ? RigctlError::NotAvailable : RigctlError::InvalidArgument);
    }
    auto& r = c.radio;
    const VfoCopy was = selected ? r.selected() : r.unselected;
    const std::uint8_t filter =
        *width > 0 ? filter_for_passband(r.model(), mode->mode, *width) : was.filter;
    if (selected) {
        if (!r.submit({cmd::SetMode{filter, mode->mode}, cmd::SetDataMode{mode->data}}))
            return error(RigctlError::Rejected);
        r.mode = mode->mode;
        r.filter = filter;
        r.data = mode->data;
    } else {
        if (!r.submit({cmd::SetUnselectedMode{filter, mode->mode, mode->data}}))
            return error(RigctlError::Rejected);
        r.unselected = VfoCopy{was.frequency_hz, mode->mode, filter, mode->data};
        r.unselected_known = true;
    }
    return {};
}

Reply get_freq(CommandContext& c, const Arguments&) {
    return frequency_reply(c.radio.vfo(c.addressed_vfo_b()).frequency_hz, "Frequency");
}

Reply set_freq(CommandContext& c, const Arguments& a) {
    return set_vfo_frequency(c, a[0], c.addresses_selected());
}

Reply get_mode(CommandContext& c, const Arguments&) {
    return mode_reply(c.radio.model(), c.radio.vfo(c.addressed_vfo_b()), "Mode", "Passband");
}

Reply set_mode(CommandContext& c, const Arguments& a) {
    return set_vfo_mode(c, a, c.addresses_selected());
}

// The transmit VFO of a split is the one the radio does not show; it is read and set there
// whether or not split is on, as the radio's own split keys do.
Reply get_split_freq(CommandContext& c, const Arguments&) {
    return frequency_reply(c.radio.unselected.frequency_hz, "TX Frequency");
}

Reply set_split_freq(CommandContext& c, const Arguments& a) {
    return set_vfo_frequency(c, a[0], false);
}

Reply get_split_mode(CommandContext& c, const Arguments&) {
    return mode_reply(c.radio.model(), c.radio.unselected, "TX Mode", "TX Passband");
}

Reply set_split_mode(CommandContext& c, const Arguments& a) {
    return set_vfo_mode(c, a, false);
}

Reply get_ptt(CommandContext& c, const Arguments&) {
    return Reply{RigctlError::Ok, {{"PTT", c.radio.transmitting ? "1" : "0"}}, {}};
}

// 1 keys the transmitter, 2 and 3 (microphone, data) as well; 0 releases it.
Reply set_ptt(CommandContext& c, const Arguments& a) {
    const auto value = parse_integer(a[0]);
    if (!value || *value < 0 || *value > 3) return error(RigctlError::InvalidArgument);
    const bool transmit = *value != 0;
    if (!c.radio.submit({cmd::SetPtt{transmit}})) return error(RigctlError::Rejected);
    c.keyed = transmit;
    c.radio.transmitting = transmit;
    return {};
}

Reply get_vfo(CommandContext& c, const Arguments&) {
    return Reply{RigctlError::Ok, {{"VFO", vfo_name(c.addressed_vfo_b())}}, {}};
}

// Only says which VFO this client's next reads and sets mean: every Hamlib open names VFO B
// then VFO A to read both, and switching the radio for that would disturb the operator.
Reply set_vfo(CommandContext& c, const Arguments& a) {
    const auto vfo_b = parse_vfo(a[0], c.addressed_vfo_b());
    if (!vfo_b) return error(RigctlError::InvalidArgument);
    c.chosen_vfo_b = *vfo_b;
    return {};
}

Reply get_split_vfo(CommandContext& c, const Arguments&) {
    const auto& r = c.radio;
    return Reply{RigctlError::Ok,
                 {{"Split", r.split ? "1" : "0"}, {"TX VFO", vfo_name(r.split != r.vfo_b)}},
                 {}};
}

Reply set_split_vfo(CommandContext& c, const Arguments& a) {
    const auto on = parse_integer(a[0]);
    if (!on || (*on != 0 && *on != 1) || !parse_vfo(a[1], c.radio.vfo_b))
        return error(RigctlError::InvalidArgument);
    if (!c.radio.submit({cmd::SetSplit{*on == 1}})) return error(RigctlError::Rejected);
    c.radio.split = *on == 1;
    return {};
}

Reply get_powerstat(CommandContext&, const Arguments&) {
    return Reply{RigctlError::Ok, {{"Power Status", "1"}}, {}};
}

// Hamlib 4.5 asks before each mode set whether the mode is locked: it never is here.
Reply get_lock_mode(CommandContext&, const Arguments&) {
    return Reply{RigctlError::Ok, {{"Locked", "0"}}, {}};
}

// 0: the client need not name a VFO in each command.
Reply chk_vfo(CommandContext&, const Arguments&) {
    return Reply{RigctlError::Ok, {{"ChkVFO", "0"}}, {}};
}

Reply dump_state(CommandContext& c, const Arguments&) {
    return Reply{RigctlError::Ok, {}, rigctl_dump_state(c.radio.model())};
}

// Answered before the connection closes: Hamlib's NET rigctl reads one line after its "q".
Reply quit(CommandContext& c, const Arguments&) {
    c.finished = true;
    return {};
}

// The radio's keyer works in CW alone; the keyer and the voice memories need the radio heard.
Reply send_morse(CommandContext& c, const Arguments& a) {
    auto& r = c.radio;
    if (!r.radio_heard || r.mode != OperatingMode::Cw) return error(RigctlError::InvalidArgument);
    const CwText prepared = prepare_cw_text(a[0]);
    if (!prepared.accepted() || prepared.text.empty()) return error(RigctlError::InvalidArgument);
    if (!r.submit({cmd::SendCwText{prepared.text}})) return error(RigctlError::Rejected);
    return {};
}

Reply stop_morse(CommandContext& c, const Arguments&) {
    auto& r = c.radio;
    if (!r.radio_heard || r.mode != OperatingMode::Cw) return error(RigctlError::InvalidArgument);
    if (!r.submit({cmd::StopCw{}})) return error(RigctlError::Rejected);
    return {};
}

// 1..8 plays a voice memory, 0 stops the one playing.
Reply send_voice_mem(CommandContext& c, const Arguments& a) {
    auto& r = c.radio;
    const auto number = parse_integer(a[0]);
    if (!number || *number < 0 || *number > voice_memory_count)
        return error(RigctlError::InvalidArgument);
    if (!r.radio_heard || !r.model().has_voice_memories) return error(RigctlError::InvalidArgument);
    if (!r.submit({cmd::PlayVoiceMemory{static_cast<std::uint8_t>(*number)}}))
        return error(RigctlError::Rejected);
    return {};
}

constexpr std::array<RigctlCommand, 22> commands{{
    {'f', "get_freq", 0, get_freq},
    {'F', "set_freq", 1, set_freq},
    {'m', "get_mode", 0, get_mode},
    {'M', "set_mode", 2, set_mode},
    {'t', "get_ptt", 0, get_ptt},
    {'T', "set_ptt", 1, set_ptt},
    {'v', "get_vfo", 0, get_vfo},
    {'V', "set_vfo", 1, set_vfo},
    {'s', "get_split_vfo", 0, get_split_vfo},
    {'S', "set_split_vfo", 2, set_split_vfo},
    {'i', "get_split_freq", 0, get_split_freq},
    {'I', "set_split_freq", 1, set_split_freq},
    {'x', "get_split_mode", 0, get_split_mode},
    {'X', "set_split_mode", 2, set_split_mode},
    {0, "get_powerstat", 0, get_powerstat},
    {0, "chk_vfo", 0, chk_vfo},
    {0, "get_lock_mode", 0, get_lock_mode},
    {0, "dump_state", 0, dump_state},
    {'b', "send_morse", rest_of_line, send_morse},
    {0, "stop_morse", 0, stop_morse},
    {0, "send_voice_mem", 1, send_voice_mem},
    {'q', "quit", 0, quit},
}};

// Hamlib's NET rigctl writes a few long names without their backslash ("stop_morse"), which
// rigctld takes as well.
const RigctlCommand* find_bare_long_name(std::string_view word) {
    for (const auto& c : commands)
        if (word.size() > 1 && word == c.long_name) return &c;
    return nullptr;
}

const RigctlCommand* find_command(std::string_view word) {
    if (const RigctlCommand* bare = find_bare_long_name(word)) return bare;
    for (const auto& c : commands) {
        if (word.size() > 1 && word[0] == '\\' && word.substr(1) == c.long_name) return &c;
        if (word.size() == 1 && c.short_name != 0 &&
            (word[0] == c.short_name || (c.short_name == 'q' && word[0] == 'Q')))
            return &c;
    }
    return nullptr;
}

Arguments split_words(std::string_view text) {
    Arguments words;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const auto end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

bool printable(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return ch == '\t' || (u >= 0x20 && u < 0x7F);
    });
}

std::string report(RigctlError e) {
    return "RPRT " + std::to_string(-static_cast<int>(e));
}

// The extended form names the command and each value, with `separator` after each item.
std::string extended_answer(const RigctlCommand* command, const Arguments& words,
                            const Reply& reply, char separator) {
    std::string out = command ? std::string(command->long_name) + ":" : std::string(words[0]) + ":";
    for (std::size_t i = 1; i < words.size(); ++i)
        out += " " + std::string(words[i]);
    out += separator;
    if (!reply.raw.empty()) out += reply.raw;
    for (const auto& [label, value] : reply.values)
        out += std::string(label) + ": " + value + separator;
    return out + report(reply.error);
}

} // namespace

std::string RigctlSession::answer_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!printable(line)) return report(RigctlError::InvalidArgument);
    std::optional<char> separator;
    if (!line.empty() && (line[0] == '+' || line[0] == ';' || line[0] == '|' || line[0] == ',')) {
        separator = line[0] == '+' ? '\n' : line[0];
        line.remove_prefix(1);
    }
    auto words = split_words(line);
    if (words.empty()) return separator ? report(RigctlError::InvalidArgument) : std::string();
    // The short form may carry its first argument without a space: "F7074000".
    if (words[0].size() > 1 && words[0][0] != '\\' && !find_bare_long_name(words[0])) {
        const auto rest = words[0].substr(1);
        words[0] = words[0].substr(0, 1);
        words.insert(words.begin() + 1, rest);
    }
    const RigctlCommand* command = find_command(words[0]);
    // The rest of the line as one argument: from the first word after the command to the end.
    if (command && command->arguments == rest_of_line && words.size() > 1) {
        const std::size_t from = static_cast<std::size_t>(words[1].data() - line.data());
        std::string_view rest = line.substr(from);
        rest = rest.substr(0, rest.find_last_not_of(" \t") + 1);
        words.resize(1);
        words.push_back(rest);
    }
    Reply reply;
    if (!command) {
        reply = error(RigctlError::NotImplemented);
    } else if (command->arguments == rest_of_line ? words.size() != 2
                                                  : words.size() - 1 != command->arguments) {
        reply = error(RigctlError::InvalidArgument);
    } else {
        CommandContext context{*radio_, keyed_, finished_, chosen_vfo_b_};
        reply = command->run(context, Arguments(words.begin() + 1, words.end()));
    }
    if (separator) return extended_answer(command, words, reply, *separator);
    if (reply.error != RigctlError::Ok) return report(reply.error);
    if (!reply.raw.empty()) return reply.raw.substr(0, reply.raw.size() - 1);
    if (reply.values.empty()) return report(RigctlError::Ok);
    std::string out;
    for (const auto& [label, value] : reply.values)
        out += (out.empty() ? "" : "\n") + value;
    return out;
}

std::string RigctlSession::receive(std::span<const std::uint8_t> bytes) {
    // Judged before any line is carried out, so a form's body never runs after its headers.
    if (!finished_ && carries_http(pending_, bytes)) {
        finished_ = refused_http_ = true;
        pending_.clear();
        return {};
    }
    std::string answers;
    for (const auto byte : bytes) {
        if (finished_) break;
        if (byte != '\n') {
            pending_.push_back(static_cast<char>(byte));
            if (pending_.size() > rigctl_line_limit) {
                finished_ = true;
                pending_.clear();
            }
            continue;
        }
        const std::string answer = answer_line(pending_);
        pending_.clear();
        if (!answer.empty()) answers += answer + "\n";
    }
    return answers;
}

} // namespace kovarel
