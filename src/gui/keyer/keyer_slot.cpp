#include "gui/keyer/keyer_slot.h"

namespace kovarel {

std::string default_keyer_label(std::size_t index) {
    return "Slot Mémoire #" + std::to_string(index + 1);
}

KeyerSettings default_keyer_settings() {
    KeyerSettings settings;
    for (std::size_t i = 0; i < settings.slots.size(); ++i)
        settings.slots[i].label = default_keyer_label(i);
    return settings;
}

} // namespace kovarel
