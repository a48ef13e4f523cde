#pragma once
// The keyboard input the console's rules need, read from the current ImGui context.
#include "gui/shell/space_bar.h"

namespace kovarel {

class ConsoleShell;
class ViewportHost;

// The space bar's edges this frame, and whether a text field has the keyboard.
SpaceBarKeys read_space_bar_keys();

// The space-bar rule on the current context's keyboard input: `window_active` tells whether
// the window has the keyboard focus or the pointer over it. Without a window named, the input
// is the main window's.
void apply_space_bar(ConsoleShell& shell, bool window_active, ViewportHost& host);
void apply_space_bar(ConsoleShell& shell, SpaceBarWindow window, bool window_active,
                     ViewportHost& host);

} // namespace kovarel
