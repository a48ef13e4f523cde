#pragma once
// The rigctld text protocol as Hamlib's "NET rigctl" backend (model 2) speaks it, without
// sockets or threads: the radio as network clients see it, and one client's conversation.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "comm/peer_radio.h"

namespace kovarel {

// A client line longer than this (without its end) closes the connection.
inline constexpr std::size_t rigctl_line_limit = 1024;
// Hamlib's error codes, sent as "RPRT n" with n negative.
enum class RigctlError : int {
    Ok = 0,
    InvalidArgument = 1, // RIG_EINVAL: malformed line, bad or out-of-range value
    NotImplemented = 4,  // RIG_ENIMPL: a command this server does not know
    Rejected = 9,        // RIG_ERJCTED: the queue to the worker is full
    NotAvailable = 11,   // RIG_ENAVAIL: a setting the console cannot carry out
};

// One client's conversation: bytes in, answers out, one command per line.
class RigctlSession {
  public:
    explicit RigctlSession(PeerRadio& radio) : radio_(&radio) {}

    // Takes received bytes and gives the answers to the whole lines among them. After a line
    // over the limit or a quit command, finished() is true and later bytes are ignored. Bytes
    // holding a line that looks like HTTP are not answered at all: the conversation ends with
    // refused_http() true and none of their lines carried out.
    std::string receive(std::span<const std::uint8_t> bytes);
    // The answer to one line, without its end of line.
    std::string answer_line(std::string_view line);

    bool finished() const { return finished_; }
    // The conversation ended because the client spoke HTTP: a web page, not a CAT program.
    bool refused_http() const { return refused_http_; }
    // This client keyed the transmitter and has not released it.
    bool keyed() const { return keyed_; }

  private:
    PeerRadio* radio_;
    std::string pending_;
    bool finished_ = false;
    bool refused_http_ = false;
    bool keyed_ = false;
    // The VFO this client's reads and sets mean once it named one with "V"; until then, the
    // one the radio shows. Naming a VFO never switches the radio.
    std::optional<bool> chosen_vfo_b_;

    friend struct RigctlCommands;
};

// The answer to "\dump_state": protocol 0 of Hamlib's layout, for the model's range and the
// modes the console can set.
std::string rigctl_dump_state(const RadioModel& model);

// Hamlib's mode names for the console's mode and data flag ("PKTUSB" for USB with data), and
// back; none for a name the console cannot set.
std::string_view hamlib_mode_name(OperatingMode mode, bool data);
struct HamlibMode {
    OperatingMode mode;
    bool data;
};
std::optional<HamlibMode> hamlib_mode_from_name(std::string_view name);

// The passband Hamlib reports for a mode's filter 1..3 on the model, and the model's filter
// nearest a requested width.
std::int32_t passband_hz(const RadioModel& model, OperatingMode mode, std::uint8_t filter);
std::uint8_t filter_for_passband(const RadioModel& model, OperatingMode mode,
                                 std::int64_t width_hz);

} // namespace kovarel
