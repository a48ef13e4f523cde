#pragma once
// The link's vocabulary: the CI-V frames written for each command, and the reports decoded
// from each reply of the transceiver.
#include <chrono>
#include <functional>
#include <variant>
#include <vector>

#include "comm/civ_frame.h"
#include "comm/link_messages.h"
#include "comm/scope_stream.h"
#include "radio/radio_model.h"

namespace kovarel {

// The worker's own memory that commands and replies update.
struct LinkState {
    bool transmitting = false;
    // The radio's data flag as last sent (SetDataMode) or read (1A 06, 26 00); reported with
    // 04 replies, which lack it.
    bool data_mode = false;
    std::uint8_t last_filter = 1; // filter of the last SetMode; SetDataMode true sends it
    // The mode and filter of the last 04 or 26 00 reply: a 1A 06 reply is reported with them.
    std::optional<OperatingMode> reported_mode;
    std::uint8_t reported_filter = 1;
    // A text went to the radio's keyer and no stop has followed: the release that ends a
    // transmission stops the keyer first, which would otherwise go on sending what it holds.
    bool cw_text_sent = false;
};

// One step of writing a command: a whole frame (optionally followed by an output flush),
// or a pause between two frames.
struct WireWrite {
    Bytes bytes;
    bool flush = false;
};
struct WirePause {
    std::chrono::milliseconds duration;
};
using WireStep = std::variant<WireWrite, WirePause>;

// Frames and pauses for one command, applying its side effects to `state`. Stop gives none;
// a PTT release after a keyer text is 17 FF, then 1C 00 00.
// Commands on the VFO that is not selected are one group of steps, written as a whole so that
// no poll lands between them; `model` says whether the radio addresses that VFO directly.
std::vector<WireStep> encode_command(const LinkCommand& command, const RadioModel& model,
                                     LinkState& state);
// The same for the supported model at `radio_address`.
std::vector<WireStep> encode_command(const LinkCommand& command, std::uint8_t radio_address,
                                     LinkState& state);
// The pause between the frames of one group, long enough for the radio to act on each.
inline constexpr std::chrono::milliseconds group_frame_gap{20};

// A control's value as written after its address, and read back from a reply (none when the
// reply holds no value, or a choice the row does not offer).
Bytes control_value_bytes(const ControlRow& row, std::uint8_t value);
std::optional<std::uint8_t> read_control_value(const ControlRow& row,
                                               std::span<const std::uint8_t> bytes);

// The 150 FE bytes that wake a sleeping CI-V receiver, then the power-on frame: 157 bytes.
Bytes power_on_burst(std::uint8_t radio_address);
inline constexpr std::chrono::milliseconds power_on_delay{350};

// Decodes one frame that passed the address rule, sending what it produces to `emit`.
class ReplyDecoder {
  public:
    explicit ReplyDecoder(const RadioModel& model) : model_(model) {}
    void decode(std::span<const std::uint8_t> frame, LinkState& state,
                const std::function<void(LinkEvent)>& emit);

  private:
    void decode_scope(std::span<const std::uint8_t> frame,
                      const std::function<void(LinkEvent)>& emit);
    RadioModel model_;
    ScopeAssembler scope_;
};

} // namespace kovarel
