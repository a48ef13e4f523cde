// The gains and levels window's drawing; the levels themselves come from the level table.
#include "gui/metering/metering_windows.h"

namespace kovarel {

void show_gains_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
