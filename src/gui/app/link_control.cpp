// The parts of connection control the frame loop runs: queue ends in and out, coming on line
// and the end of a connection after an error.
#include <algorithm>

#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::attach_link(CommandSender commands, EventReceiver events, StopFlag stop) {
    connection.command_sender = std::move(commands);
    connection.event_receiver = std::move(events);
    // Each connection has its own flag: a worker or bridge still winding down from the last
    // one keeps seeing its flag raised.
    connection.stop_flag = stop ? std::move(stop) : std::make_shared<std::atomic<bool>>(false);
    connection.stop_flag->store(false);
    connection.link_up = true;
    connection.transceiver_on = false;
    connection.state_push_end.reset();
    link_restarted();
}

void ConsoleApp::disconnect() {
    // A beacon left running would key the transmitter again on the next connection.
    end_call_loop();
    if (radio.transmitting) send(cmd::SetPtt{false});
    // The next connection pushes this flag: it must not key the transmitter again.
    radio.transmitting = false;
    send(cmd::Stop{});
    // Closing waits for the device callbacks under way; the audio's figures stay to be read.
    connection.network_sound.reset();
    connection.stop_flag->store(true);
    connection.link_up = false;
    connection.transceiver_on = false;
    connection.state_push_end.reset();
    link_restarted();
    connection.command_sender.reset();
    connection.event_receiver.reset();
}

void ConsoleApp::come_on_line() {
    connection.transceiver_on = true;
    connection.reconnection_budget = 0;
    const RadioStatus& r = radio;
    const auto send_controls = [&](ControlGroup group) {
        for (const ControlRow& row : control_table)
            if (row.group == group) send(cmd::SetControl{row.control, r.controls[row.control]});
    };
    for (bool vfo_b : {false, true}) {
        const VfoState& vfo = vfo_b ? r.vfo_b : r.vfo_a;
        send(cmd::SelectVfo{vfo_b});
        send(cmd::SetFrequency{vfo.frequency_hz});
        send(cmd::SetMode{vfo.filter, vfo.mode});
        send(cmd::SetDataMode{vfo.data_mode});
    }
    send(cmd::SelectVfo{r.vfo_b_active});
    send(cmd::SetSplit{r.split});
    send_controls(ControlGroup::FrontPanel);
    send_controls(ControlGroup::Reception);
    send_controls(ControlGroup::NoiseFilter);
    send(cmd::SetScope{r.scope_enabled});
    send(cmd::SetScopeSpan{r.scope_span_hz});
    send_controls(ControlGroup::UsbCodec);
    send_controls(ControlGroup::Appended);
    // Never a keying: a beacon running off line set the flag, and keys again at its next phase
    // edge once the push has been written.
    send(cmd::SetPtt{false});
    // The worker keeps polling between these commands, so a report may describe the radio
    // half-way through the push (VFO B selected, its old frequency not yet replaced): none is
    // applied until the push has been written.
    if (connection.command_sender)
        connection.state_push_end = connection.command_sender->sent_count();
}

void ConsoleApp::follow_state_push() {
    if (!connection.state_push_end || !connection.command_sender) return;
    if (connection.command_sender->taken_count() < *connection.state_push_end) return;
    connection.state_push_end.reset();
    // Replies to queries written just before the push's last command are still on their way.
    mark_operator_action();
}

namespace {
// The connects a lost network is given: the first one's discovery outlasts a short outage.
constexpr std::uint64_t network_loss_reconnections = 2;

std::optional<net::SessionFailure> session_failure(const ConsoleLink& connection) {
    if (!connection.network_session) return std::nullopt;
    const net::SessionOutcome outcome = connection.network_session->outcome();
    if (const auto* failure = std::get_if<net::SessionFailure>(&outcome)) return *failure;
    return std::nullopt;
}
} // namespace

void ConsoleApp::handle_link_error(const std::string& text) {
    const std::optional<net::SessionFailure> failure = session_failure(connection);
    // The worker may notice a silent network before the session does: its text says so.
    const bool over_network = connection.network_session != nullptr;
    const std::string said = failure ? failure->text : text;
    // Said on the error output too: the operator of a network link may not be watching.
    if (over_network && services_.error_log) *services_.error_log << said << std::endl;
    if (failure) {
        using K = net::SessionFailureKind;
        if (failure->kind == K::SessionHeld) {
            disconnect();
            message = failure->text;
            connection.reconnection_deadline = now() + failure->retry_after;
            return;
        }
        if (failure->kind == K::BadCredentials || failure->kind == K::Busy ||
            failure->kind == K::NoPassword) {
            disconnect();
            message = failure->text;
            connection.reconnection_budget = 0;
            connection.reconnection_deadline.reset();
            if (failure->kind == K::NoPassword) {
                connection.password_asked = true;
                desktop.window(WindowId::Config).shown = true;
            }
            return;
        }
    }
    // A network that went away (WiFi out of reach a moment) is looked for again by itself,
    // whatever the budget left: the radio is on, only the way to it was lost.
    const bool network_lost = failure ? failure->kind == net::SessionFailureKind::Lost
                                      : over_network && text == net::network_lost_text;
    if (network_lost)
        connection.reconnection_budget =
            std::max(connection.reconnection_budget, network_loss_reconnections);
    if (connection.reconnection_budget > 0) {
        --connection.reconnection_budget;
        disconnect();
        message = over_network ? said + " : reconnexion dans 1.5s"
                               : "Réaffectation USB... Reconnexion dans 1.5s";
        connection.reconnection_deadline = now() + std::chrono::milliseconds(1500);
    } else {
        disconnect();
        message = said;
    }
}

} // namespace kovarel
