// "Recentrer 🚨": every window back to its default place and size, the working set shown.
#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::recentre_windows() {
    for (const WindowEntry& entry : window_catalogue()) {
        FloatingWindowState& window = desktop.window(entry.id);
        if (entry.remembers_geometry) {
            window.position = entry.default_position;
            window.size = entry.default_size;
            window.placed = false;
        }
        if (entry.shown_by_recentre) window.shown = true;
    }
    save_all_settings();
}

} // namespace kovarel
