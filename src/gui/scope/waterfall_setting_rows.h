#pragma once
// The spectrum's remembered keys: the waterfall's look, and apart (stored after every other
// key but the cluster's) the overlays of the plot.
#include "gui/app/setting_rows.h"
#include "gui/scope/waterfall_settings.h"

namespace kovarel {

// Offset, gain, palette, line width and depth of the waterfall.
SettingRows<WaterfallSettings> waterfall_look_rows();
// The band-plan region and the two kinds of markers shown on the plot.
SettingRows<WaterfallSettings> spectrum_overlay_rows();

} // namespace kovarel
