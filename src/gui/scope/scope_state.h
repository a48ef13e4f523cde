#pragma once
// The spectrum and waterfall data the console keeps for the whole run, whether the window is
// shown or not.
//
// The waterfall is a ring: a new line is written over the oldest row and `head` moves to it, so
// nothing is moved per line and the texture takes one row per line. Row r of the picture (0 the
// newest) is ring row (head + r) mod depth.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/app/console_clock.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/scope/spectrum_painter.h"
#include "gui/scope/spectrum_scene.h"
#include "gui/scope/waterfall_palette.h"
#include "gui/scope/waterfall_settings.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

// The waterfall texture as last uploaded, and what is still to go up.
struct WaterfallTexture {
    TextureHandle handle;
    int width = 0;
    int height = 0;
    std::size_t head = 0;         // the ring's head when it was last written: what is drawn
    std::size_t rows_pending = 0; // new lines since the last upload, at most the depth
    bool whole_pending = true;    // every row must go up (new texture, rebuild, new size)
    std::optional<ConsoleInstant> last_upload;
    std::optional<std::string> error; // the renderer refused the texture at this size
};

// The spectrum plot's texture, painted on the CPU, and what it shows.
struct SpectrumTexture {
    TextureHandle handle;
    int width = 0;
    int height = 0;
    std::optional<std::string> error;     // the renderer refused the texture at this size
    std::optional<SpectrumScene> painted; // what the texture shows
    std::vector<PackedRgba> pixels;
    SpectrumPainter painter;
};

struct ScopeState {
    WaterfallSettings settings;
    AmplitudeColours colours = amplitude_colours(WaterfallSettings{});
    ScopeLineData smoothed;             // one amplitude per point
    ScopeLineData shown;                // the smoothed line as of the last picture: what is drawn
    std::vector<ScopeLineData> history; // raw lines, newest first
    std::vector<std::uint32_t> pixels;  // RGBA, line width x depth, in ring order
    std::size_t head = 0;               // ring row of the newest line
    bool texture_dirty = true;          // lines or colours changed since the last picture
    WaterfallTexture texture;
    // Where the pointer was over the spectrum or the waterfall in the previous frame.
    bool cursor_shown = false;
    float cursor_fraction = 0.0f;
    SpectrumTexture spectrum;
    // The plot's size in pixels as the last frame laid it out, and its pixels per point.
    int spectrum_width = 0;
    int spectrum_height = 0;
    float pixels_per_point = 1.0f;
    SpectrumOverlayState overlays;
};

// Fresh buffers for the settings' line width and depth: black pixels, a zero line, no history.
void reset_scope_buffers(ScopeState& scope);

// Takes one line from the link. An empty line, or one wider than the waterfall's widest, is
// dropped. A line of another length first clears the history and the waterfall at the new
// width. The spectrum smooths the line in (0.75 old + 0.25 new); the raw line goes to the front
// of the history (dropping its oldest line when it held `depth` or more) and, coloured, becomes
// the waterfall's newest row.
void accept_scope_line(ScopeState& scope, ScopeLineData line);

// Recolours every row from the history after the palette, threshold or contrast changed (or the
// history was loaded): row r shows history line r, black when there is none or its length is
// not the line width.
void rebuild_waterfall(ScopeState& scope);

// Row r of the picture (0 the newest), RGBA, line-width pixels.
std::span<const std::uint32_t> waterfall_row(const ScopeState& scope, std::size_t r);

} // namespace kovarel
