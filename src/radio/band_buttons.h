#pragma once
// The band buttons as data: label, lit range (bounds included), the frequency and mode a click
// tunes to, the group and row they sit in and the use of the band (the window gives each use
// its accent colour).
#include <cstdint>
#include <span>
#include <string_view>

#include "radio/operating_mode.h"
#include "radio/radio_model.h"

namespace kovarel {

enum class BandGroup : std::uint8_t { Hf, VUhf, CbPirate };

// Who the band is for: amateurs on HF or above, the citizens' band, unlicensed stations.
enum class BandUse : std::uint8_t { AmateurHf, AmateurVUhf, CitizensBand, Pirate };

struct BandButton {
    BandGroup group;
    std::uint8_t row; // 1 or 2 within its group
    std::string_view label;
    std::uint64_t lowest_hz; // lit range, both bounds included
    std::uint64_t highest_hz;
    std::uint64_t tune_hz;
    OperatingMode mode;
    BandUse use;

    constexpr bool lit_at(std::uint64_t dial_hz) const {
        return dial_hz >= lowest_hz && dial_hz <= highest_hz;
    }
};

// Every button in drawing order.
std::span<const BandButton> band_buttons();

// The V/UHF buttons exist only on the models that reach those bands (`has_vuhf_bands`).
bool band_shown(const BandButton& band, const RadioModel& model);

// The first tab's star: the dial lies in the lit range of a button the model shows.
bool dial_in_shown_band(std::uint64_t dial_hz, const RadioModel& model);

} // namespace kovarel
