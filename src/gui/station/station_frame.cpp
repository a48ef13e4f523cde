#include "gui/station/station_frame.h"

#include <algorithm>
#include <chrono>

#include "gui/app/console_app.h"
#include "gui/station/dx_cluster_link.h"
#include "gui/station/eibi_download_flow.h"
#include "gui/station/station_lists.h"

namespace kovarel {

namespace {
constexpr auto spinner_period = std::chrono::milliseconds(120);

// The client follows its settings; its spots and state are taken every frame (the thread asks
// for a frame after each), and a frame comes back when the oldest spot ages out.
void follow_dx_cluster(ConsoleApp& app, ViewportHost& host) {
    bool changed = follow_cluster_settings(app.cluster, app.station.redraw);
    changed = drain_cluster_messages(app.cluster, app.now()) || changed;
    if (changed) host.request_redraw();
    if (const auto expiry = next_spot_expiry(app.cluster.spots))
        host.request_redraw_after(
            std::chrono::ceil<std::chrono::milliseconds>(*expiry - app.now()));
}
} // namespace

void step_station_windows(ConsoleApp& app, ViewportHost& host) {
    if (!app.station.redraw) app.station.redraw = host.redraw_handle();
    if (follow_eibi_download(app)) host.request_redraw();
    // The spinner turns while the download runs, between its status texts.
    if (app.station.download) host.request_redraw_after(spinner_period);
    keep_station_lists_current(app);
    follow_dx_cluster(app, host);
    if (app.desktop.window(WindowId::Right).shown && app.services().utc_seconds) {
        // Asked once per minute: the host keeps the request until it falls due.
        const std::int64_t seconds = std::max<std::int64_t>(app.services().utc_seconds(), 0);
        if (seconds / 60 != app.station.clock_minute_asked) {
            app.station.clock_minute_asked = seconds / 60;
            host.request_redraw_after(std::chrono::seconds(60 - seconds % 60));
        }
    }
}

} // namespace kovarel
