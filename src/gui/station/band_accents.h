#pragma once
// The colour under a lit band button, by the band's use.
#include "gui/app/theme_palette.h"
#include "radio/band_buttons.h"

namespace kovarel {

Rgb band_accent(BandUse use);

} // namespace kovarel
