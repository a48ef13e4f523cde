#pragma once
// Rebuilds the current ImGui context's style from a theme (every frame, in every window).
#include "gui/app/theme.h"
#include "gui/app/theme_palette.h"

namespace kovarel {

void apply_theme(Theme theme);

// Until `pop_selection_look`: items drawn on the selection background (a selected tab, a
// framed header) write their text in the selection outline's colour, and keep a face of the
// same family when hovered or pressed, so that text stays readable on it.
void push_selection_look();
void pop_selection_look();

// The palette applied last in the current ImGui context (Dark before any).
const ThemePalette& current_palette();

} // namespace kovarel
