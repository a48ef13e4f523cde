#include "gui/app/console_app.h"

namespace kovarel {

ConsoleApp::ConsoleApp(ConsoleServices services) : services_(std::move(services)) {
    if (!services_.clock) services_.clock = steady_console_clock();
    auto notices = MessageQueue<std::string>::create();
    bridge_notice_sender_ = std::move(notices.sender);
    bridge_notices_ = std::move(notices.receiver);
    const ConsoleInstant start = services_.clock->now();
    last_operator_action = start;
    if (services_.list_serial_ports) connection.serial_ports = services_.list_serial_ports().ports;
    load_wiki_at_start();
}

std::string ConsoleApp::default_port_name() const {
    return connection.serial_ports.empty() ? std::string(fallback_port_name)
                                           : connection.serial_ports[0];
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

WindowLook ConsoleApp::window_look(WindowId id) const {
    return {desktop.theme, window_focus[window_index(id)],
            desktop.previous_focused_name == std::string(window_entry(id).name)};
}

// The worker is a detached thread that ends with the process. After the disconnect the exit
// waits, at most `worker_exit_wait`, until the worker has taken the stop and let go of the
// report queue, so its PTT release reaches the radio before the process is gone.
void ConsoleApp::on_exit() {
    std::optional<EventReceiver> worker_reports = std::move(connection.event_receiver);
    connection.event_receiver.reset();
    disconnect();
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
        const std::vector<SettingPair> pairs = settings_to_save();
        // Ignorable: the windows are gone, nothing is left to say it in; the settings saved
        // during the session (every change is saved within its period) stay.
        (void)services_.store->save_settings(pairs, SettingsSaveWait::UntilFree);
    }
    settings_save_due_.reset();
}

} // namespace kovarel
