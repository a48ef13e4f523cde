#pragma once
// Rebuilds the current ImGui context's style from a theme (every frame, in every window).
#include "gui/app/theme.h"
#include "gui/app/theme_palette.h"

namespace kovarel {

void apply_theme(Theme theme);

// The palette applied last in the current ImGui context (Dark before any).
const ThemePalette& current_palette();

} // namespace kovarel
