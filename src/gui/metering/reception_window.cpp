// The reception and metering window's drawing. Meter scaling and the receiver's switch rules
// belong beside it in this folder, free of ImGui.
#include "gui/metering/metering_windows.h"

namespace kovarel {

void show_reception_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
