#include "gui/scope/spectrum_picture.h"

#include "gui/scope/fitted_texture.h"
#include "gui/scope/spectrum_layers.h"

namespace kovarel {

void paint_spectrum(const SpectrumScene& scene, const ScopeLineData& line,
                    std::vector<PackedRgba>& pixels) {
    paint_plot_background(scene, pixels);
    std::vector<PlotColumn> columns;
    plot_columns(scene, line, columns);
    const std::size_t width = columns.size();
    for (std::size_t x = 0; x < width; ++x) {
        for (const ColumnBand* band : {&columns[x].fill, &columns[x].line})
            for (int y = band->first_row; y <= band->last_row; ++y)
                blend_over(pixels[static_cast<std::size_t>(y) * width + x], band->colour,
                           band->weight_at(y));
    }
}

void refresh_spectrum_texture(ScopeState& scope, ViewportHost& host, bool line_changed) {
    SpectrumTexture& texture = scope.spectrum;
    if (scope.spectrum_width <= 0 || scope.spectrum_height <= 0) return;
    const SpectrumScene scene{scope.spectrum_width, scope.spectrum_height, scope.pixels_per_point,
                              scope.cursor_shown ? scope.cursor_fraction : 0.5f};
    const TextureFit fit = fit_texture(texture, host, scene.width, scene.height);
    if (fit == TextureFit::refused) return;
    if (fit == TextureFit::kept && !line_changed && texture.painted == scene) return;
    texture.painter.paint(scene, scope.shown, texture.pixels);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(texture.pixels.data());
    // Ignorable, as for the waterfall's rows: the picture stays the last one.
    (void)host.update_texture(texture.handle, whole_texture(scene.width, scene.height,
                                                            {bytes, texture.pixels.size() * 4}));
    texture.painted = scene;
}

} // namespace kovarel
