/*
 * Hands out the constant band table as a span, without copying.
 */
#include "radio/amateur_bands.h"

namespace kovarel {

std::span<const AmateurBand> amateur_bands() {
    return amateur_band_table;
}

} // namespace kovarel
