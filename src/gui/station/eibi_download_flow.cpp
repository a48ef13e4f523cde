#include "gui/station/eibi_download_flow.h"

#include <string>

#include "gui/app/console_actions.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_state.h"

namespace kovarel {

void start_eibi_download(StationState& station, const ConsoleActions& console) {
    const auto& store = console.services().store;
    if (!store) return;
    RedrawRequest redraw = station.redraw ? station.redraw : RedrawRequest([] {});
    station.download_status.clear();
    station.download = store->start_eibi_download(std::move(redraw));
}

bool follow_eibi_download(StationState& station, const ConsoleActions& console) {
    if (!station.download) return false;
    bool changed = false;
    std::string text;
    for (;;) {
        const ReceiveStatus status = station.download->try_receive(text);
        if (status == ReceiveStatus::Item) {
            station.download_status = std::move(text);
            changed = true;
            continue;
        }
        if (status == ReceiveStatus::Disconnected) {
            // The thread has sent its last text and let go of the queue: the schedule in the
            // store is whatever it left, old or new.
            station.download.reset();
            // A thread that never started sent nothing at all.
            if (station.download_status.empty()) station.download_status = download_not_started;
            refresh_station_lists(station, console);
            changed = true;
        }
        return changed;
    }
}

} // namespace kovarel
