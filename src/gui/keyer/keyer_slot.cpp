#include "gui/keyer/keyer_slot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovarel {

std::string default_keyer_label(std::size_t index) {
    return "Slot Mémoire #" + std::to_string(index + 1);
}

namespace {
float clamp_seconds(float seconds, float high) {
    if (std::isnan(seconds)) return min_call_seconds;
    return std::clamp(seconds, min_call_seconds, high);
}
} // namespace

float clamp_transmit_seconds(float seconds) {
    return clamp_seconds(seconds, max_transmit_seconds);
}

float clamp_listen_seconds(float seconds) {
    return clamp_seconds(seconds, max_listen_seconds);
}

std::string slot_list_line(std::size_t index, const KeyerSlot& slot) {
    char number[8];
    std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(index + 1));
    return std::string(number) + ". " + slot.label;
}

KeyerSettings default_keyer_settings() {
    KeyerSettings settings;
    for (std::size_t i = 0; i < settings.slots.size(); ++i)
        settings.slots[i].label = default_keyer_label(i);
    return settings;
}

} // namespace kovarel
