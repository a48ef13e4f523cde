// "Recentrer 🚨": every window back to its default place and size, the working set shown.
#include "gui/app/console_app.h"
#include "gui/app/first_run_layout.h"

namespace kovarel {

void ConsoleApp::recentre_windows() {
    for (const WindowEntry& entry : window_catalogue()) {
        FloatingWindowState& window = desktop.window(entry.id);
        if (entry.remembers_geometry) {
            const WindowGeometry geometry = first_run_geometry(entry.id);
            window.position = geometry.position;
            window.size = geometry.size;
            window.placed = false;
        }
        if (entry.shown_by_recentre) window.shown = true;
    }
    save_all_settings();
}

} // namespace kovarel
