// Settings writes during the session: asked for by the windows, written by the frame.
#include <algorithm>

#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::save_all_settings() {
    const ConsoleInstant at = now();
    settings_save_due_ = settings_save_due_ ? std::min(*settings_save_due_, at) : at;
}

// A slider dragged at 60 frames a second would otherwise cost 60 transactions with their fsync.
void ConsoleApp::save_settings_soon() {
    ConsoleInstant due = now();
    if (last_settings_attempt_) due = std::max(due, *last_settings_attempt_ + settings_save_period);
    settings_save_due_ = settings_save_due_ ? std::min(*settings_save_due_, due) : due;
}

void ConsoleApp::save_settings_when_due(ViewportHost& host) {
    if (!settings_save_due_) return;
    const ConsoleInstant at = now();
    if (at < *settings_save_due_) {
        host.request_redraw_after(
            std::chrono::ceil<std::chrono::milliseconds>(*settings_save_due_ - at));
        return;
    }
    last_settings_attempt_ = at;
    const std::vector<SettingPair> pairs = settings_to_save();
    if (!services_.store || services_.store->save_settings(pairs, SettingsSaveWait::Brief).ok()) {
        settings_save_due_.reset();
        return;
    }
    // Busy (an import holds the write lock) or failing: the values stay in memory and are
    // written by a later try, or by the exit's save, which waits for the store.
    settings_save_due_ = at + settings_save_period;
    host.request_redraw_after(settings_save_period);
}

} // namespace kovarel
