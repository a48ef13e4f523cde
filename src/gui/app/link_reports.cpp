// Draining the link's reports and applying each by the hold-off table.
#include <type_traits>

#include "gui/app/console_app.h"

namespace kovarel {

namespace {
template <class> inline constexpr bool always_false = false;
}

void ConsoleApp::drain_link_reports(ViewportHost& host) {
    if (!connection.event_receiver) return;
    follow_state_push();
    // The polls' answers mostly repeat what the console shows: only a change is drawn anew.
    RadioStatus before = radio;
    const std::string message_before = message;
    std::optional<std::string> error_text;
    bool dial_changed = false;
    bool came_on_line = false;
    LinkEvent report;
    while (connection.event_receiver &&
           connection.event_receiver->try_receive(report) == ReceiveStatus::Item) {
        if (std::holds_alternative<ev::ScopeLine>(report))
            frame_reach.streams |= streams_scope_lines;
        if (const auto* error = std::get_if<ev::LinkError>(&report)) {
            error_text = error->message;
        } else {
            if (!connection.transceiver_on) {
                come_on_line();
                came_on_line = true;
            }
            dial_changed = apply_report(report) || dial_changed;
        }
    }
    if (error_text) handle_link_error(*error_text);
    // A meter reading that moved rebuilds the windows showing meters, and only those.
    if (!(radio.meters == before.meters)) frame_reach.streams |= streams_meters;
    before.meters = radio.meters;
    if (came_on_line || error_text || !(radio == before) || message != message_before)
        frame_reach.everything = true;
    if (dial_changed) dial_moved();
    // This frame draws what the reports changed: the worker's wake-up brought it. Only the
    // link coming up or going down asks for one more, for the steps that follow the change;
    // a second frame after every report would double the frames built while connected.
    if (came_on_line || error_text) host.request_redraw();
}

bool ConsoleApp::apply_report(const LinkEvent& report) {
    const bool held = inside_hold_off();
    RadioStatus& r = radio;
    return std::visit(
        [&](const auto& e) -> bool {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::Meter>) {
                if (const std::optional<Meter> meter = meter_from_sub_command(e.meter))
                    r.meters[*meter] = e.value;
                return false;
            } else if constexpr (std::is_same_v<E, ev::ScopeLine>) {
                scope_line_arrived(e.points);
                return false;
            } else if constexpr (std::is_same_v<E, ev::LinkError>) {
                return false;
            } else if constexpr (std::is_same_v<E, ev::TransmitTimeout>) {
                // The worker has already written the release; no hold-off delays saying so.
                r.transmitting = false;
                message = transmit_timeout_text(e.limit_s);
                return false;
            } else {
                if (held) return false;
                if constexpr (std::is_same_v<E, ev::Frequency>) {
                    // The slow poll reads the frequency again every few seconds: only one that
                    // moved counts as the dial moving.
                    const bool moved =
                        r.frequency_hz != e.hz || r.active_vfo().frequency_hz != e.hz;
                    r.active_vfo().frequency_hz = e.hz;
                    r.frequency_hz = e.hz;
                    // The radio is already there: only the console's own tuning is sent, or the
                    // frequency read would be set back while the radio's knob turns on.
                    frequency_reported(e.hz);
                    return moved;
                } else if constexpr (std::is_same_v<E, ev::Mode>) {
                    VfoState& vfo = r.active_vfo();
                    vfo.filter = e.filter;
                    vfo.mode = e.mode;
                    vfo.data_mode = e.data;
                    r.filter = e.filter;
                    r.mode = e.mode;
                    r.data_mode = e.data;
                } else if constexpr (std::is_same_v<E, ev::Vfo>) {
                    r.vfo_b_active = e.vfo_b;
                    r.load_current_from_active_vfo();
                    frequency_reported(r.frequency_hz); // what the radio shows, not a tuning
                } else if constexpr (std::is_same_v<E, ev::Split>) {
                    r.split = e.on;
                } else if constexpr (std::is_same_v<E, ev::Transmit>) {
                    r.transmitting = e.on;
                } else if constexpr (std::is_same_v<E, ev::Control>) {
                    r.controls[e.control] = e.value;
                } else if constexpr (std::is_same_v<E, ev::ScopeSpan>) {
                    r.scope_span_hz = e.span_hz;
                } else if constexpr (std::is_same_v<E, ev::UnselectedFrequency>) {
                    (r.vfo_b_active ? r.vfo_a : r.vfo_b).frequency_hz = e.hz;
                } else if constexpr (std::is_same_v<E, ev::UnselectedMode>) {
                    VfoState& other = r.vfo_b_active ? r.vfo_a : r.vfo_b;
                    other.mode = e.mode;
                    other.filter = e.filter;
                    other.data_mode = e.data;
                } else {
                    static_assert(always_false<E>, "every report has a rule");
                }
                return false;
            }
        },
        report);
}

} // namespace kovarel
