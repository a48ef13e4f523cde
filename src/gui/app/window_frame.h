#pragma once
// What the desktop does with a floating window's state after each frame it is shown: placing,
// focus name, resize memory and its log line, geometry saving, the close button.
#include <ostream>
#include <string>

#include "gui/app/desktop_state.h"

namespace kovarel {

class ConsoleApp;

// "Resize VFO -> L: 460.0, H: 548.0"
std::string resize_line(std::string_view log_name, Vec2f size);

// The outer corner and inner size become the remembered geometry when each is at least
// 100 x 100 points (`any_size`: whatever the host reports).
void save_window_geometry(FloatingWindowState& window, const ViewportState& state, bool any_size);

// Remembers an inner size that differs by more than 2 points in width or height (and is at
// least 100 x 100 unless `any_size`); true when it did, and the resize line was written.
bool remember_resize(FloatingWindowState& window, std::string_view log_name,
                     const ViewportState& state, bool any_size, std::ostream* log);

// The request that shows a window: name, title, minimum, and while not placed its remembered
// position and size.
ViewportRequest window_request(const ConsoleApp& app, WindowId id);

// Applies the frame's rules to the state the host reported for a window it just showed.
void follow_floating_window(ConsoleApp& app, WindowId id, const ViewportState& state);

// The main bar's menu button: shows or hides the menu; hiding it also clears its placed flag.
void toggle_menu_window(DesktopState& desktop);

} // namespace kovarel
