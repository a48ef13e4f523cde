#pragma once
// The space bar keys the transmitter: latching with the TX lock, push-to-talk without it.
// The rule is fed with the key's edges as the view read them this frame.
#include <cstdint>
#include <optional>

namespace kovarel {

struct SpaceBarKeys {
    bool pressed = false;            // went down this frame (no key repeat)
    bool released = false;           // went up this frame
    bool text_field_focused = false; // a text field takes the keyboard: the space is text
    bool down = false;               // is down now; a window losing the focus forgets its keys
};

struct TransmitterState {
    bool transceiver_on = false;
    bool tx_lock = false;
    bool transmitting = false;
};

// What the space bar asks of the transmitter: key it (true), release it (false) or nothing.
// `window_active` tells whether the window has the keyboard focus or the pointer over it.
std::optional<bool> space_bar_transmit(const SpaceBarKeys& keys, bool window_active,
                                       const TransmitterState& transmitter);

// The two native windows that read the space bar.
enum class SpaceBarWindow : std::uint8_t { Main, Vfo };

// The window whose space bar keyed the transmitter push-to-talk, while it stays keyed. Its key
// must be seen down in every frame: a window that loses the focus forgets its keys and never
// reports the release, and a window no longer shown reports nothing at all.
struct SpaceBarHold {
    std::optional<SpaceBarWindow> holder;
    bool seen_this_frame = false;
};

} // namespace kovarel
