#include "gui/tuning/frequency_throttle.h"

#include "gui/app/console_actions.h"
#include "gui/app/link_status.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

// The 50 ms run from the moment the worker is seen taking the last set (it may have waited in
// the queue for the worker's next pass), so sets reach the radio at least 50 ms apart; while
// the set waits in the queue, frames keep coming to see it taken.
void send_frequency_when_due(TuningState& tuning, ConsoleActions& console, ViewportHost& host) {
    const ConsoleLink& connection = console.link_state();
    if (tuning.frequency_set_mark && connection.command_sender &&
        connection.command_sender->taken_count() >= *tuning.frequency_set_mark) {
        tuning.last_frequency_send = console.now();
        tuning.frequency_set_mark.reset();
    }
    if (!transceiver_on_line(connection)) return;
    const bool waiting = console.radio_status().frequency_hz != tuning.last_sent_frequency &&
                         !send_frequency_if_due(tuning, console);
    if (waiting || tuning.frequency_set_mark)
        host.request_redraw_after(std::chrono::milliseconds(10));
}

namespace {

void send_dial(TuningState& tuning, ConsoleActions& console) {
    const ConsoleLink& connection = console.link_state();
    const std::uint64_t dial = console.radio_status().frequency_hz;
    console.send(cmd::SetFrequency{dial});
    tuning.last_sent_frequency = dial;
    tuning.last_frequency_send = console.now();
    if (connection.command_sender)
        tuning.frequency_set_mark = connection.command_sender->sent_count();
}

} // namespace

bool send_frequency_if_due(TuningState& tuning, ConsoleActions& console) {
    const std::uint64_t dial = console.radio_status().frequency_hz;
    if (!transceiver_on_line(console.link_state()) || dial == tuning.last_sent_frequency)
        return false;
    if (console.now() - tuning.last_frequency_send < frequency_send_period) return false;
    send_dial(tuning, console);
    return true;
}

void send_frequency_now(TuningState& tuning, ConsoleActions& console) {
    if (transceiver_on_line(console.link_state()))
        send_dial(tuning, console);
    else
        tuning.last_sent_frequency = console.radio_status().frequency_hz;
}

} // namespace kovarel
