// The connection bar's operations and the automatic reconnection after a power-on.
#include <ostream>

#include "comm/cat_bridge.h"
#include "gui/app/console_app.h"

namespace kovarel {

namespace {
constexpr const char* open_error_prefix = "Erreur d'ouverture: ";
constexpr const char* button_error_prefix = "Erreur : ";
constexpr const char* reconnection_failure_prefix = "Échec reconnexion automatique : ";
constexpr auto reconnection_look_again = std::chrono::milliseconds(100);
constexpr auto power_off_pause = std::chrono::milliseconds(300);

void write_line(std::ostream* log, const std::string& line) {
    if (log) *log << line << std::endl;
}
} // namespace

// The radio's port: the serial one, or the network session's CI-V stream.
OpenResult ConsoleApp::open_radio_port(const std::function<void(std::string)>& report) {
    connection.network_session.reset();
    if (!link.over_network()) {
        if (!services_.open_serial_port) return {nullptr, "aucun port"};
        return services_.open_serial_port(link.port_name, link.baud_rate);
    }
    if (!services_.open_network_link) return {nullptr, "aucune liaison réseau"};
    if (link.network_host.empty()) return {nullptr, "aucune adresse de radio"};
    connection.password_asked = false;
    net::NetworkLinkOpen opened = services_.open_network_link(
        {link.network_host, link.network_control_port, link.network_user,
         std::move(connection.typed_password), prepare_network_audio()},
        report);
    connection.typed_password = SecretText();
    connection.network_session = std::move(opened.pipe);
    return {std::move(opened.port), ""};
}

std::optional<std::string> ConsoleApp::connect(ViewportHost& host) {
    // A connection made by hand replaces any reconnection still waiting for its turn.
    connection.reconnection_deadline.reset();
    MessageQueue<std::string>::Sender notices = bridge_notice_sender_;
    std::function<void()> redraw = host.redraw_handle();
    auto report = [notices, redraw](std::string text) {
        if (notices.send(std::move(text)) && redraw) redraw();
    };
    // Every keying source goes through the worker, which sets this at each PTT write: the
    // network's TX audio passes only while it is set.
    connection.transmit_gate = std::make_shared<TransmitGate>();
    OpenResult opened = open_radio_port(report);
    if (!opened.port) {
        // Another program holds the radio's line: said where the link's errors appear.
        if (opened.error == port_in_use_text(link.port_name)) message = opened.error;
        return open_error_prefix + opened.error;
    }

    auto [ends, context] = make_link(std::move(opened.port), link.model(), link.baud_rate);
    // The worker's reports bring frames that build only the windows they feed.
    context.request_redraw = host.report_handle();
    context.tx_timeout = std::chrono::seconds(link.tx_timeout_s);
    context.transmit_gate = connection.transmit_gate;
    const std::optional<std::string> bridge_port = bridge_port_name(link.bridge_port_name);
    if (bridge_port && services_.bridge_starter)
        context.peers.push_back(services_.bridge_starter(*bridge_port, link.baud_rate, report));
    if (link.network_cat_enabled && services_.network_cat_starter)
        context.peers.push_back(services_.network_cat_starter(link.network_cat_port, report));
    attach_link(std::move(ends.commands), std::move(ends.events), std::move(ends.stop));
    // A worker that cannot start has queued its LinkError: the next drain ends the connection.
    if (services_.start_link_worker) services_.start_link_worker(std::move(context));
    open_network_sound();
    desktop.window(WindowId::Config).shown = false;
    return std::nullopt;
}

void ConsoleApp::connect_from_bar(ViewportHost& host) {
    if (std::optional<std::string> error = connect(host))
        write_line(services_.error_log, button_error_prefix + *error);
}

void ConsoleApp::power_on(ViewportHost& host) {
    connection.reconnection_budget = 2;
    if (!connection.link_up) {
        if (std::optional<std::string> error = connect(host)) {
            // Nothing was switched on: a later, unrelated loss must not be retried.
            connection.reconnection_budget = 0;
            write_line(services_.error_log, button_error_prefix + *error);
            return;
        }
    }
    send(cmd::SetPower{true});
}

void ConsoleApp::power_off() {
    send(cmd::SetPower{false});
    services_.clock->sleep_for(power_off_pause);
    disconnect();
}

void ConsoleApp::disconnect_from_bar() {
    disconnect();
    connection.reconnection_budget = 0;
    connection.reconnection_deadline.reset();
}

void ConsoleApp::run_reconnection_timer(ViewportHost& host) {
    if (!connection.reconnection_deadline) return;
    if (now() < *connection.reconnection_deadline) {
        host.request_redraw_after(reconnection_look_again);
        return;
    }
    connection.reconnection_deadline.reset();
    if (std::optional<std::string> error = connect(host)) {
        message = reconnection_failure_prefix + *error;
        write_line(services_.error_log, message);
        connection.reconnection_budget = 0;
    }
}

void ConsoleApp::take_bridge_notices() {
    while (std::optional<std::string> text = bridge_notices_.try_receive()) {
        message = *text;
        write_line(services_.error_log, *text);
    }
}

} // namespace kovarel
