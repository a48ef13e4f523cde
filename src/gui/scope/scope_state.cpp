#include "gui/scope/scope_state.h"

#include <algorithm>

namespace kovarel {

namespace {
constexpr std::uint32_t opaque_black = 0xFF000000u;
}

void reset_scope_buffers(ScopeState& scope) {
    const auto width = static_cast<std::size_t>(scope.settings.line_width);
    const auto depth = static_cast<std::size_t>(scope.settings.depth);
    scope.smoothed.assign(width, 0);
    scope.pixels.assign(width * depth, opaque_black);
    scope.history.clear();
    scope.texture_dirty = true;
}

void accept_scope_line(ScopeState& scope, ScopeLineData line) {
    if (line.empty() || line.size() > max_line_width) return;
    if (line.size() != scope.settings.line_width) {
        scope.settings.line_width = line.size();
        reset_scope_buffers(scope);
    }
    scope.history.insert(scope.history.begin(), std::move(line));
    const auto depth = std::max<std::size_t>(static_cast<std::size_t>(scope.settings.depth), 1);
    if (scope.history.size() > depth) scope.history.resize(depth);
    scope.texture_dirty = true;
}

} // namespace kovarel
