// The memory manager's drawing; the edits it makes to the memory table belong beside it in
// this folder, free of ImGui.
#include "gui/station/station_windows.h"

namespace kovarel {

void show_memory_manager_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
