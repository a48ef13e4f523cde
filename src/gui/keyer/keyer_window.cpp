// The call launcher's drawing; its slots and beacon cycle are beside it in this folder, free
// of ImGui.
#include "gui/keyer/keyer_windows.h"

namespace kovarel {

void show_keyer_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
