/*
 * Holds the band buttons in a constant table and answers which ones a radio model shows.
 * band_shown is the one test of the model, and dial_in_shown_band goes through it, so a hidden
 * button never counts.
 */
#include "radio/band_buttons.h"

#include <algorithm>
#include <array>

namespace kovarel {

namespace {
using enum BandGroup;
using enum BandUse;
using enum OperatingMode;

// These ranges are separate from amateur_band_table: 80m ends at 3.8 MHz here and at 4 MHz there.
// Ranges can touch: at 3,500,000 Hz both 80m and 88m are lit, as bounds are included.
constexpr std::array<BandButton, 18> bands{{
    {Hf, 1, "160m", 1'800'000, 2'000'000, 1'840'000, Lsb, AmateurHf},
    {Hf, 1, "80m", 3'500'000, 3'800'000, 3'650'000, Lsb, AmateurHf},
    {Hf, 1, "40m", 7'000'000, 7'200'000, 7'100'000, Lsb, AmateurHf},
    {Hf, 1, "30m", 10'100'000, 10'150'000, 10'100'000, Cw, AmateurHf},
    {Hf, 1, "20m", 14'000'000, 14'350'000, 14'200'000, Usb, AmateurHf},
    {Hf, 2, "17m", 18'068'000, 18'168'000, 18'100'000, Usb, AmateurHf},
    {Hf, 2, "15m", 21'000'000, 21'450'000, 21'200'000, Usb, AmateurHf},
    {Hf, 2, "12m", 24'890'000, 24'990'000, 24'900'000, Usb, AmateurHf},
    {Hf, 2, "10m", 28'000'000, 29'700'000, 28'500'000, Usb, AmateurHf},
    {Hf, 2, "6m", 50'000'000, 52'000'000, 50'100'000, Usb, AmateurHf},
    {VUhf, 1, "2m VHF", 144'000'000, 146'000'000, 145'500'000, Fm, AmateurVUhf},
    {VUhf, 1, "70cm UHF", 430'000'000, 440'000'000, 433'500'000, Fm, AmateurVUhf},
    {VUhf, 1, "23cm SHF", 1'240'000'000, 1'300'000'000, 1'296'000'000, Fm, AmateurVUhf},
    {CbPirate, 1, "CB C19", 26'960'000, 27'410'000, 27'185'000, Am, CitizensBand},
    {CbPirate, 1, "SSTV", 27'650'000, 27'750'000, 27'700'000, Usb, CitizensBand},
    {CbPirate, 1, "11m DX", 27'553'000, 27'557'000, 27'555'000, Usb, Pirate},
    {CbPirate, 2, "45m", 6'500'000, 6'700'000, 6'660'000, Lsb, Pirate},
    {CbPirate, 2, "88m", 3'200'000, 3'500'000, 3'420'000, Lsb, Pirate},
}};
} // namespace

std::span<const BandButton> band_buttons() {
    return bands;
}

// Only the VUhf group depends on the model.
bool band_shown(const BandButton& band, const RadioModel& model) {
    return band.group != BandGroup::VUhf || model.has_vuhf_bands;
}

// At 145,500,000 Hz the answer is true only with has_vuhf_bands; at 27,500,000 Hz, between CB C19
// and 11m DX, it is false on every model.
bool dial_in_shown_band(std::uint64_t dial_hz, const RadioModel& model) {
    return std::any_of(bands.begin(), bands.end(), [&](const BandButton& band) {
        return band_shown(band, model) && band.lit_at(dial_hz);
    });
}

} // namespace kovarel
