#pragma once
// The messages between the console and the link worker: commands in, reports out.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "radio/operating_mode.h"
#include "radio/radio_controls.h"

namespace kovarel {

// ---- Commands (console or bridge -> worker) ----
namespace cmd {
struct SetFrequency {
    std::uint64_t hz;
};
struct SetMode {
    std::uint8_t filter;
    OperatingMode mode;
};
struct SetDataMode {
    bool on;
};
struct SetPtt {
    bool transmit;
};
struct SelectVfo {
    bool vfo_b;
};
struct SwapVfo {};
struct EqualizeVfo {};
struct SetSplit {
    bool on;
};
// a row of control_table and its new value, within the row's range (a switch: 0 or 1)
struct SetControl {
    Control control;
    std::uint8_t value;
};
struct SetScope {
    bool on;
};
struct SetScopeSpan {
    std::uint32_t span_hz;
}; // total width
struct SetPower {
    bool on;
};
struct Stop {};
// The VFO that is not selected (the transmit VFO in split), set without the radio showing it.
struct SetUnselectedFrequency {
    std::uint64_t hz;
};
struct SetUnselectedMode {
    std::uint8_t filter;
    OperatingMode mode;
    bool data;
};
// A text for the radio's keyer, sent as it is typed: it goes in frames of 30 characters at
// most, and nothing goes when it holds a character the keyer cannot send (radio/cw_text.h).
struct SendCwText {
    std::string text;
};
// Stops the keyer, dropping what it has not sent yet.
struct StopCw {};
// Plays voice transmit memory 1..8, or stops the one playing (0), on models that have them.
struct PlayVoiceMemory {
    std::uint8_t number;
};
} // namespace cmd

using LinkCommand =
    std::variant<cmd::SetFrequency, cmd::SetMode, cmd::SetDataMode, cmd::SetPtt, cmd::SelectVfo,
                 cmd::SwapVfo, cmd::EqualizeVfo, cmd::SetSplit, cmd::SetControl, cmd::SetScope,
                 cmd::SetScopeSpan, cmd::SetPower, cmd::Stop, cmd::SetUnselectedFrequency,
                 cmd::SetUnselectedMode, cmd::SendCwText, cmd::StopCw, cmd::PlayVoiceMemory>;

// ---- Reports (worker -> console, and a copy to the bridge) ----
namespace ev {
struct Frequency {
    std::uint64_t hz;
};
struct Mode {
    std::uint8_t filter;
    OperatingMode mode;
    bool data;
};
struct Vfo {
    bool vfo_b;
};
struct Split {
    bool on;
};
// meter: the CI-V sub-command of the reading, a row of meter_table (comm/radio_meters.h)
struct Meter {
    std::uint8_t meter;
    std::uint8_t value;
};
struct Transmit {
    bool on;
};
// a row of control_table and the value the radio reports, within the row's range
struct Control {
    kovarel::Control control;
    std::uint8_t value;
};
struct ScopeLine {
    std::vector<std::uint8_t> points;
};
struct ScopeSpan {
    std::uint32_t span_hz;
};
struct LinkError {
    std::string message;
}; // the worker has stopped when this is sent
// The VFO that is not selected, read with 25 01 and 26 01 where the model has them.
struct UnselectedFrequency {
    std::uint64_t hz;
};
struct UnselectedMode {
    std::uint8_t filter;
    OperatingMode mode;
    bool data;
};
// The worker released the transmitter after `limit_s` seconds of continuous transmission.
struct TransmitTimeout {
    std::uint32_t limit_s;
};
} // namespace ev

// What the console shows when the worker cut a transmission at the time-out.
inline std::string transmit_timeout_text(std::uint32_t limit_s) {
    return "Émission coupée : limite de " + std::to_string(limit_s) + " s atteinte";
}

using LinkEvent = std::variant<ev::Frequency, ev::Mode, ev::Vfo, ev::Split, ev::Meter, ev::Transmit,
                               ev::Control, ev::ScopeLine, ev::ScopeSpan, ev::LinkError,
                               ev::UnselectedFrequency, ev::UnselectedMode, ev::TransmitTimeout>;

} // namespace kovarel
