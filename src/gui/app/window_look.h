#pragma once
// What the desktop hands a window's drawing besides its feature's record: the theme it is
// drawn in and whether it has the keyboard.
#include "gui/app/theme.h"

namespace kovarel {

struct WindowLook {
    Theme theme = Theme::Dark;
    bool focused = false;            // the host's focus in the last frame the window was shown
    bool focused_last_frame = false; // the focus name of the previous frame was this window's
};

} // namespace kovarel
