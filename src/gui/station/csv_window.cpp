// The CSV window's drawing; the import and export rules belong beside it in this folder,
// free of ImGui.
#include "gui/station/station_windows.h"

namespace kovarel {

void show_csv_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
