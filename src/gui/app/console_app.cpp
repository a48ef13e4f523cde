#include "gui/app/console_app.h"

#include "gui/keyer/beacon_cycle.h"
#include "gui/scope/waterfall_history.h"
#include "gui/station/station_lists.h"
#include "gui/station/station_tuning.h"
#include "gui/tuning/frequency_throttle.h"

namespace kovarel {

ConsoleApp::ConsoleApp(ConsoleServices services) : services_(std::move(services)) {
    if (!services_.clock) services_.clock = steady_console_clock();
    auto notices = MessageQueue<std::string>::create();
    bridge_notice_sender_ = std::move(notices.sender);
    bridge_notices_ = std::move(notices.receiver);
    const ConsoleInstant start = services_.clock->now();
    last_operator_action = start;
    tuning.last_frequency_send = start;

    if (services_.list_serial_ports) connection.serial_ports = services_.list_serial_ports().ports;
    const std::string default_port =
        connection.serial_ports.empty() ? fallback_port_name : connection.serial_ports[0];

    SettingsMap table;
    if (services_.store) {
        station.memories = services_.store->init_and_load_memories();
        table = services_.store->load_settings();
    }
    StoredSettings restored = read_settings(table, default_port);
    link = std::move(restored.link);
    radio = restored.radio;
    desktop = std::move(restored.desktop);
    keyer.settings = std::move(restored.keyer);
    scope.settings = restored.waterfall;
    cluster.choice = std::move(restored.cluster);
    tuning.last_sent_frequency = radio.frequency_hz;
    refresh_station_lists(station, *this);

    load_waterfall_history(services_.waterfall_history_path, scope);
    load_wiki_at_start();
}

void ConsoleApp::send_dial_now() {
    send_frequency_now(tuning, *this);
}

void ConsoleApp::send(LinkCommand command) {
    if (connection.command_sender) connection.command_sender->send(std::move(command));
}

void ConsoleApp::mark_operator_action() {
    last_operator_action = now();
}

bool ConsoleApp::inside_hold_off() const {
    return connection.state_push_end.has_value() || now() - last_operator_action < hold_off;
}

void ConsoleApp::tune_dial(std::uint64_t hz) {
    set_dial_frequency(station, *this, hz);
}

void ConsoleApp::end_call_loop() {
    if (keyer.launcher.running) stop_call_loop(keyer, *this);
}

StoredSettings ConsoleApp::stored_settings() const {
    StoredSettings s;
    s.link = link;
    s.radio = radio;
    s.waterfall = scope.settings;
    s.desktop = desktop;
    s.keyer = keyer.settings;
    s.cluster = cluster.choice;
    return s;
}

// The worker is a detached thread that ends with the process. After the disconnect the exit
// waits, at most `worker_exit_wait`, until the worker has taken the stop and let go of the
// report queue, so its PTT release reaches the radio before the process is gone.
void ConsoleApp::on_exit() {
    std::optional<EventReceiver> worker_reports = std::move(connection.event_receiver);
    connection.event_receiver.reset();
    disconnect();
    stop_cluster(cluster);
    if (worker_reports) {
        ConsoleClock& clock = *services_.clock;
        const ConsoleInstant give_up = clock.now() + worker_exit_wait;
        LinkEvent report;
        while (worker_reports->try_receive(report) != ReceiveStatus::Disconnected &&
               clock.now() < give_up)
            clock.sleep_for(std::chrono::milliseconds(5));
    }
    // The exit's save waits for an EiBi import's transaction (or another program) to end:
    // quitting during one must not lose the session's settings.
    if (services_.store) {
        const std::vector<SettingPair> pairs = settings_pairs(stored_settings());
        // Ignorable: the windows are gone, nothing is left to say it in; the settings saved
        // during the session (every change is saved within its period) stay.
        (void)services_.store->save_settings(pairs, SettingsSaveWait::UntilFree);
    }
    settings_save_due_.reset();
    if (!services_.waterfall_history_path.empty())
        save_waterfall_history(services_.waterfall_history_path, scope);
}

} // namespace kovarel
