#pragma once
// The console's push button: a raised bevelled face, lit (sunken, pressed colours) on demand.
#include "platform/gui/viewport_host.h"

namespace kovarel {

class ConsoleActions;

// The label's size: the regular face rasterised at this size, drawn at it.
inline constexpr float bevel_button_text_size = 11.0f;

// When a button acts: at the release over it (a press can still be slid off), or at the press,
// a frame sooner, for the choices the operator makes in quick succession (modes, bands), which
// are not harmful to make by mistake.
enum class ButtonActs { OnRelease, OnPress };

// Draws the button at the cursor with the current theme's colours; true when clicked.
// The label may carry an "##id" suffix, as ImGui labels do; it is written in the program's font
// of the regular face at bevel_button_text_size.
bool bevel_button(const ConsoleActions& app, const char* label, Vec2f size, bool lit,
                  ButtonActs acts = ButtonActs::OnRelease);

} // namespace kovarel
