#pragma once
// The messages between the console and the link worker: commands in, reports out.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "comm/operating_mode.h"

namespace kovarel {

// ---- Commands (console or bridge -> worker) ----
namespace cmd {
struct SetFrequency { std::uint64_t hz; };
struct SetMode { std::uint8_t filter; OperatingMode mode; };
struct SetDataMode { bool on; };
struct SetPtt { bool transmit; };
struct SelectVfo { bool vfo_b; };
struct SwapVfo {};
struct EqualizeVfo {};
struct SetSplit { bool on; };
struct SetAfGain { std::uint8_t level; };
struct SetRfGain { std::uint8_t level; };
struct SetSquelch { std::uint8_t level; };
struct SetMicGain { std::uint8_t level; };
struct SetRfPower { std::uint8_t level; };
struct SetCompLevel { std::uint8_t level; };
struct SetMonitorLevel { std::uint8_t level; };
struct SetPreamp { std::uint8_t value; };   // 0 off, 1 preamp 1, 2 preamp 2
struct SetAttenuator { bool on; };
struct SetAgc { std::uint8_t value; };      // 1 fast, 2 mid, 3 slow
struct SetTuner { bool on; };
struct SetNoiseBlanker { bool on; };
struct SetNoiseReduction { bool on; };
struct SetNoiseBlankerLevel { std::uint8_t level; };
struct SetNoiseReductionLevel { std::uint8_t level; };
struct SetScope { bool on; };
struct SetScopeSpan { std::uint32_t span_hz; }; // total width
struct SetPower { bool on; };
struct SetUsbRxLevel { std::uint8_t level; };
struct SetUsbTxLevel { std::uint8_t level; };
struct Stop {};
} // namespace cmd

using LinkCommand =
    std::variant<cmd::SetFrequency, cmd::SetMode, cmd::SetDataMode, cmd::SetPtt, cmd::SelectVfo,
                 cmd::SwapVfo, cmd::EqualizeVfo, cmd::SetSplit, cmd::SetAfGain, cmd::SetRfGain,
                 cmd::SetSquelch, cmd::SetMicGain, cmd::SetRfPower, cmd::SetCompLevel,
                 cmd::SetMonitorLevel, cmd::SetPreamp, cmd::SetAttenuator, cmd::SetAgc,
                 cmd::SetTuner, cmd::SetNoiseBlanker, cmd::SetNoiseReduction,
                 cmd::SetNoiseBlankerLevel, cmd::SetNoiseReductionLevel, cmd::SetScope,
                 cmd::SetScopeSpan, cmd::SetPower, cmd::SetUsbRxLevel, cmd::SetUsbTxLevel,
                 cmd::Stop>;

// ---- Reports (worker -> console, and a copy to the bridge) ----
namespace ev {
struct Frequency { std::uint64_t hz; };
struct Mode { std::uint8_t filter; OperatingMode mode; bool data; };
struct Vfo { bool vfo_b; };
struct Split { bool on; };
// meter: the CI-V sub-command of the reading (0x01 squelch open, 0x02 S, 0x11 PO,
// 0x12 SWR, 0x13 ALC, 0x14 COMP)
struct Meter { std::uint8_t meter; std::uint8_t value; };
struct Transmit { bool on; };
struct AfGain { std::uint8_t level; };
struct RfGain { std::uint8_t level; };
struct Squelch { std::uint8_t level; };
struct RfPower { std::uint8_t level; };
struct MicGain { std::uint8_t level; };
struct CompLevel { std::uint8_t level; };
struct MonitorLevel { std::uint8_t level; };
struct Preamp { std::uint8_t value; };
struct Attenuator { bool on; };
struct Agc { std::uint8_t value; };
struct Tuner { bool on; };
struct NoiseBlanker { bool on; };
struct NoiseReduction { bool on; };
struct NoiseBlankerLevel { std::uint8_t level; };
struct NoiseReductionLevel { std::uint8_t level; };
struct ScopeLine { std::vector<std::uint8_t> points; };
struct ScopeSpan { std::uint32_t span_hz; };
struct UsbRxLevel { std::uint8_t level; };
struct UsbTxLevel { std::uint8_t level; };
struct LinkError { std::string message; }; // the worker has stopped when this is sent
} // namespace ev

using LinkEvent =
    std::variant<ev::Frequency, ev::Mode, ev::Vfo, ev::Split, ev::Meter, ev::Transmit, ev::AfGain,
                 ev::RfGain, ev::Squelch, ev::RfPower, ev::MicGain, ev::CompLevel,
                 ev::MonitorLevel, ev::Preamp, ev::Attenuator, ev::Agc, ev::Tuner,
                 ev::NoiseBlanker, ev::NoiseReduction, ev::NoiseBlankerLevel,
                 ev::NoiseReductionLevel, ev::ScopeLine, ev::ScopeSpan, ev::UsbRxLevel,
                 ev::UsbTxLevel, ev::LinkError>;

} // namespace kovarel
