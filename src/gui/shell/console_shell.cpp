/*
 * Joins the features' records to the core at start, at exit and when a request crosses features.
 * The constructor fills the records from the store, and stored_settings gathers the same fields
 * back for settings_to_save, so a setting added to one must be added to the other. Requests are
 * mostly passed on to a feature's function with the record it needs and the shell itself as the
 * console's actions.
 */
#include "gui/shell/console_shell.h"

#include "gui/keyer/beacon_cycle.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/scope/waterfall_history.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_tuning.h"
#include "gui/tuning/frequency_throttle.h"

namespace kovarel {

ConsoleShell::ConsoleShell(ConsoleServices services) : ConsoleApp(std::move(services)) {
    // The core started its clock for the operator's actions: the throttle starts with it.
    tuning.last_frequency_send = last_operator_action;
    SettingsMap table;
    // The parameter of the same name was moved from above, so the member function is called
    // through this. Without a store the table stays empty and no memories are loaded.
    if (const auto& store = this->services().store) {
        station.memories = store->init_and_load_memories();
        table = store->load_settings();
    }
    StoredSettings restored = read_settings(table, default_port_name());
    link = std::move(restored.link);
    radio = restored.radio;
    desktop = std::move(restored.desktop);
    keyer.settings = std::move(restored.keyer);
    scope.settings = restored.waterfall;
    cluster.choice = std::move(restored.cluster);
    station_log.choice = std::move(restored.station_log);
    // Must follow the restored radio: the throttle then starts with the dial's frequency marked as
    // already sent.
    tuning.last_sent_frequency = radio.frequency_hz;
    refresh_station_lists(station, *this);

    load_waterfall_history(this->services().waterfall_history_path, scope);
}

void ConsoleShell::on_exit() {
    stop_cluster(cluster);
    station_log.listener.reset();
    ConsoleApp::on_exit();
    const std::filesystem::path& history = services().waterfall_history_path;
    // With an empty path no history is written.
    if (!history.empty()) save_waterfall_history(history, scope);
}

void ConsoleShell::send_dial_now() {
    send_frequency_now(tuning, *this);
}

void ConsoleShell::tune_dial(std::uint64_t hz) {
    set_dial_frequency(station, *this, hz);
}

void ConsoleShell::tune_to_dx_spot(std::uint64_t hz) {
    tune_to_spot(station, *this, band_plan_region(scope.settings), hz);
}

void ConsoleShell::dx_call_chosen(const std::string& call) {
    station_log.entry.call = call;
}

void ConsoleShell::end_call_loop() {
    // A request that comes with no loop running does nothing.
    if (keyer.launcher.running) stop_call_loop(keyer, *this);
}

void ConsoleShell::scope_line_arrived(std::vector<std::uint8_t> points) {
    accept_scope_line(scope, std::move(points));
}

StoredSettings ConsoleShell::stored_settings() const {
    StoredSettings s;
    s.link = link;
    s.radio = radio;
    s.waterfall = scope.settings;
    s.desktop = desktop;
    s.keyer = keyer.settings;
    s.cluster = cluster.choice;
    s.station_log = station_log.choice;
    return s;
}

std::vector<SettingPair> ConsoleShell::settings_to_save() const {
    return settings_pairs(stored_settings());
}

} // namespace kovarel
