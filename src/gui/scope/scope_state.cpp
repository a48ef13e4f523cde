#include "gui/scope/scope_state.h"

#include <algorithm>

namespace kovarel {

namespace {

constexpr std::uint32_t opaque_black = 0xFF000000u;

std::size_t width_of(const ScopeState& scope) {
    return static_cast<std::size_t>(scope.settings.line_width);
}
std::size_t depth_of(const ScopeState& scope) {
    return static_cast<std::size_t>(scope.settings.depth);
}

// Black pixels at the settings' size, an empty history; the whole texture must go up again.
void clear_waterfall(ScopeState& scope) {
    scope.pixels.assign(width_of(scope) * depth_of(scope), opaque_black);
    scope.head = 0;
    scope.history.clear();
    scope.texture.whole_pending = true;
    scope.texture_dirty = true;
}

void colour_row(ScopeState& scope, std::size_t ring_row, const ScopeLineData& line) {
    std::uint32_t* row = scope.pixels.data() + ring_row * width_of(scope);
    for (std::size_t i = 0; i < line.size(); ++i)
        row[i] = scope.colours[line[i]];
}

// 0.75 x old + 0.25 x new to the nearest whole number (halves up): (3 old + new + 2) / 4 in
// integers, which never exceeds 255.
void smooth_in(ScopeLineData& smoothed, const ScopeLineData& line) {
    if (smoothed.size() != line.size()) {
        smoothed = line;
        return;
    }
    for (std::size_t i = 0; i < line.size(); ++i)
        smoothed[i] = static_cast<std::uint8_t>((3u * smoothed[i] + line[i] + 2u) / 4u);
}

} // namespace

void reset_scope_buffers(ScopeState& scope) {
    scope.smoothed.assign(width_of(scope), 0);
    scope.colours = amplitude_colours(scope.settings);
    clear_waterfall(scope);
}

void accept_scope_line(ScopeState& scope, ScopeLineData line) {
    if (line.empty() || line.size() > max_line_width) return;
    if (line.size() != width_of(scope)) {
        scope.settings.line_width = line.size();
        clear_waterfall(scope);
    }
    smooth_in(scope.smoothed, line);

    const std::size_t depth = depth_of(scope);
    if (depth == 0) return; // no row to show it in; the buffers are always made with one
    scope.head = (scope.head + depth - 1) % depth;
    colour_row(scope, scope.head, line);
    scope.texture.rows_pending = std::min(scope.texture.rows_pending + 1, depth);
    scope.texture_dirty = true;

    if (scope.history.size() >= depth) scope.history.pop_back();
    scope.history.insert(scope.history.begin(), std::move(line));
}

void rebuild_waterfall(ScopeState& scope) {
    scope.colours = amplitude_colours(scope.settings);
    const std::size_t width = width_of(scope);
    const std::size_t depth = depth_of(scope);
    scope.pixels.assign(width * depth, opaque_black);
    scope.head = 0;
    for (std::size_t r = 0; r < depth && r < scope.history.size(); ++r)
        if (scope.history[r].size() == width) colour_row(scope, r, scope.history[r]);
    scope.texture.whole_pending = true;
    scope.texture_dirty = true;
}

std::span<const std::uint32_t> waterfall_row(const ScopeState& scope, std::size_t r) {
    const std::size_t width = width_of(scope);
    const std::size_t ring_row = (scope.head + r) % depth_of(scope);
    return {scope.pixels.data() + ring_row * width, width};
}

} // namespace kovarel
