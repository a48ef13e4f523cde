// The VFO window's drawing. Its arithmetic (digits, steps, the knob) and the tuning state
// belong beside it in this folder, free of ImGui.
#include "gui/tuning/tuning_windows.h"

namespace kovarel {

void show_vfo_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
