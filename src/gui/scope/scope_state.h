#pragma once
// The spectrum and waterfall data the console keeps for the whole run.
#include <cstdint>
#include <vector>

#include "gui/scope/waterfall_settings.h"

namespace kovarel {

using ScopeLineData = std::vector<std::uint8_t>;

struct ScopeState {
    WaterfallSettings settings;
    ScopeLineData smoothed;             // one amplitude per point
    std::vector<ScopeLineData> history; // raw lines, newest first
    std::vector<std::uint32_t> pixels;  // RGBA, line width x depth, row 0 newest
    bool texture_dirty = true;
};

// Fresh buffers for the settings' line width and depth: black pixels, a zero line, no history.
void reset_scope_buffers(ScopeState& scope);

// Takes one line from the link: a line of another length first clears the history and the
// buffers at the new width; the history keeps at most `depth` received lines. An empty line,
// or one wider than the waterfall's widest, is dropped.
void accept_scope_line(ScopeState& scope, ScopeLineData line);

} // namespace kovarel
