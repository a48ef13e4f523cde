/*
 * Keeps time for CW text and voice memories being sent. An accepted frame sets an end time and
 * raises a flag in RadioState; advance() lowers the flag once that time has passed. It runs at the
 * head of both frame methods, and next_deadline() tells the caller when it is next due. Events
 * gather until take_events() collects them.
 */
#include "radio_sim/keyer_memory.h"

#include <algorithm>
#include <utility>

#include "radio/cw_text.h"
#include "radio/radio_model.h"

namespace kovarel {

namespace {

constexpr bool in_cw(std::uint8_t mode_code) {
    return mode_code == 0x03 || mode_code == 0x07; // CW, CW-R
}

} // namespace

bool KeyerMemory::keyer_frame(std::span<const std::uint8_t> body, RadioState& state,
                              KeyerClock::time_point now) {
    advance(state, now);
    // A lone FF is the stop command, so it is tested before the body is treated as text.
    if (body.size() == 1 && body[0] == 0xFF) {
        keyer_until_.reset();
        state.keyer_sending = false;
        events_.push_back("cw stop");
        return true;
    }
    const std::string typed(body.begin(), body.end());
    const CwText text = prepare_cw_text(typed);
    if (body.empty() || body.size() > cw_frame_text_limit || !text.accepted() ||
        !in_cw(state.active().mode))
        return false;
    const int wpm = cw_wpm_from_level(state.controls[Control::KeyerSpeed]);
    const auto length = std::chrono::milliseconds(cw_text_milliseconds(text.text, wpm));
    // Text sent during keying is added at the end: with 2 s still to go, a 3 s text finishes 5 s
    // from now.
    keyer_until_ = std::max(keyer_until_.value_or(now), now) + length;
    state.keyer_sending = true;
    // The frame's own characters, spaces at its ends included, as the radio keys them.
    std::string sent(typed);
    std::transform(sent.begin(), sent.end(), sent.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    events_.push_back("cw " + sent);
    return true;
}

bool KeyerMemory::voice_frame(std::span<const std::uint8_t> body, RadioState& state,
                              KeyerClock::time_point now) {
    advance(state, now);
    if (body.size() != 2 || body[0] != 0x00 || body[1] > voice_memory_count) return false;
    if (body[1] == 0x00) {
        voice_until_.reset();
        state.voice_playing = false;
        events_.push_back("voice stop");
        return true;
    }
    // Unlike CW text, a new voice memory replaces the running one, and its full length counts from
    // now.
    voice_until_ = now + sim_voice_memory_length;
    state.voice_playing = true;
    events_.push_back("voice " + std::to_string(body[1]));
    return true;
}

void KeyerMemory::advance(RadioState& state, KeyerClock::time_point now) {
    if (keyer_until_ && now >= *keyer_until_) {
        keyer_until_.reset();
        state.keyer_sending = false;
    }
    if (voice_until_ && now >= *voice_until_) {
        voice_until_.reset();
        state.voice_playing = false;
    }
}

std::optional<KeyerClock::time_point> KeyerMemory::next_deadline() const {
    if (keyer_until_ && voice_until_) return std::min(*keyer_until_, *voice_until_);
    // At most one is set here; with neither, the result is empty.
    return keyer_until_ ? keyer_until_ : voice_until_;
}

std::vector<std::string> KeyerMemory::take_events() {
    // Leaves the list empty, so an event is handed out once.
    return std::exchange(events_, {});
}

} // namespace kovarel
