// The spectrum window's drawing; the scope's data (ScopeState, the waterfall history) is
// beside it in this folder, free of ImGui.
#include "gui/scope/scope_windows.h"

namespace kovarel {

void show_scope_content(ConsoleApp&) {
    // The panel is not built yet: the window shows its empty frame.
}

} // namespace kovarel
