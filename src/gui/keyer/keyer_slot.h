#pragma once
// One call memory of the call launcher, and the launcher's remembered choices.
#include <array>
#include <string>

namespace kovarel {

inline constexpr std::size_t keyer_slot_count = 20;

// A call's transmit time is 1 to 60 s and its listen time 1 to 120 s.
inline constexpr float min_call_seconds = 1.0f;
inline constexpr float max_transmit_seconds = 60.0f;
inline constexpr float max_listen_seconds = 120.0f;

struct KeyerSlot {
    std::string label;
    std::string mp3_path;
    float duration_s = 5.0f;  // transmit time
    float interval_s = 10.0f; // listen time between calls
    bool data_mode = true;

    friend bool operator==(const KeyerSlot&, const KeyerSlot&) = default;
};

// "Slot Mémoire #" and the slot's number counted from 1.
std::string default_keyer_label(std::size_t index);

// A transmit time brought into 1 to 60 s and a listen time into 1 to 120 s, whatever gave them
// (settings, the editor, a decoder): a zero phase would key and unkey every frame, a huge one
// would overflow the clock's arithmetic. What is not a number becomes the shortest time.
float clamp_transmit_seconds(float seconds);
float clamp_listen_seconds(float seconds);

// The slot list's line: "{:02}. {}" with the slot's number counted from 1 and its label.
std::string slot_list_line(std::size_t index, const KeyerSlot& slot);

inline constexpr const char* automatic_sound_output = "Sélection automatique";

struct KeyerSettings {
    std::array<KeyerSlot, keyer_slot_count> slots;
    std::string chosen_device = automatic_sound_output;

    friend bool operator==(const KeyerSettings&, const KeyerSettings&) = default;
};

// Twenty slots with their default labels.
KeyerSettings default_keyer_settings();

} // namespace kovarel
