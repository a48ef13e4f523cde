#include "gui/scope/waterfall_setting_rows.h"

namespace kovarel {

// Restored values that later code divides by, indexes with or sizes buffers from: outside these
// ranges a stored value takes the key's default.
SettingRows<WaterfallSettings> waterfall_look_rows() {
    using W = WaterfallSettings;
    return {
        number_row<W>("scope_waterfall_offset", &W::noise_threshold, 25.0f,
                      {min_noise_threshold, max_noise_threshold}),
        number_row<W>("scope_waterfall_gain", &W::contrast, 1.0f, {min_contrast, max_contrast}),
        number_row<W>("scope_waterfall_palette", &W::palette, std::uint8_t{0}),
        number_row<W>("scope_waterfall_width", &W::line_width, default_line_width,
                      {1, max_line_width}),
        number_row<W>("scope_waterfall_height", &W::depth, default_waterfall_depth,
                      {1, max_waterfall_depth}),
    };
}

SettingRows<WaterfallSettings> spectrum_overlay_rows() {
    using W = WaterfallSettings;
    return {
        number_row<W>("scope_band_plan_region", &W::band_plan_region, std::uint8_t{1}, {1, 3}),
        flag_row<W>("scope_show_eibi", &W::show_eibi, true),
        flag_row<W>("scope_show_memories", &W::show_memories, true),
    };
}

} // namespace kovarel
