// The bands, memories and EiBi window's drawing. Band plans, the nearby lists and their queries
// belong beside it in this folder, free of ImGui.
#include "gui/station/station_windows.h"

namespace kovarel {

void show_bands_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
