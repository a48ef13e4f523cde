#pragma once
// The thread that owns the transceiver's serial port for one connection: it writes the
// console's commands at a fixed pace, polls the transceiver, turns replies into reports and
// ends itself when told to stop or when the link is lost.
#include <array>
#include <vector>

#include "comm/command_set.h"
#include "comm/link_clock.h"
#include "comm/link_context.h"
#include "comm/poll_grid.h"
#include "comm/report_repeats.h"
#include "radio/radio_meters.h"

namespace kovarel {

inline constexpr const char* link_lost_text =
    "Liaison CAT perdue : l'émetteur ne répond plus (hors tension ou câble déconnecté)";

struct SlowPollEntry {
    std::uint8_t command;
    std::optional<std::uint8_t> sub_command;
    std::array<std::uint8_t, 2> data;
    std::uint8_t data_length;

    friend constexpr bool operator==(const SlowPollEntry&, const SlowPollEntry&) = default;
};

// A control's read query: its address without a value.
constexpr SlowPollEntry control_query(Control control) {
    const ControlRow& row = control_row(control);
    SlowPollEntry entry{row.command, row.sub_command, {}, 0};
    if (row.menu_item) {
        entry.data = {static_cast<std::uint8_t>(*row.menu_item >> 8),
                      static_cast<std::uint8_t>(*row.menu_item & 0xFF)};
        entry.data_length = 2;
    }
    return entry;
}

// The data flag's read: 26 00 (the selected VFO's mode, data flag and filter) where the model
// has it, 1A 06 elsewhere.
constexpr SlowPollEntry data_mode_query(const RadioModel& model) {
    if (model.has_vfo_commands) return {0x26, 0x00, {}, 0};
    return {0x1A, 0x06, {}, 0};
}

inline constexpr std::size_t slow_rotation_length = 4 + control_count + 2;

// One entry every 150 ms while receiving; a full cycle takes 3.45 s. The controls come in
// their poll ranks, between the VFO's state and the scope span; the data flag closes it.
using SlowRotation = std::array<SlowPollEntry, slow_rotation_length>;

constexpr SlowRotation slow_rotation_for(const RadioModel& model) {
    SlowRotation rotation{};
    std::size_t i = 0;
    rotation[i++] = {0x03, std::nullopt, {}, 0}; // operating frequency
    rotation[i++] = {0x04, std::nullopt, {}, 0}; // mode and filter
    rotation[i++] = {0x07, std::nullopt, {}, 0}; // VFO (bare 07)
    rotation[i++] = {0x0F, std::nullopt, {}, 0}; // split
    for (std::size_t rank = 0; rank < control_count; ++rank)
        rotation[i++] = control_query(control_polled_at(rank));
    rotation[i++] = {0x27, 0x15, {}, 0}; // scope span
    rotation[i++] = data_mode_query(model);
    return rotation;
}

// Every control is read once per rotation, on every model.
constexpr bool every_control_polled_once() {
    for (const RadioModel& model : radio_models) {
        const auto rotation = slow_rotation_for(model);
        for (const ControlRow& row : control_table) {
            std::size_t times = 0;
            for (const SlowPollEntry& entry : rotation)
                if (entry == control_query(row.control)) ++times;
            if (times != 1) return false;
        }
    }
    return true;
}
static_assert(every_control_polled_once(), "the slow poll reads every control once");

// Read after the slow rotation where the model addresses the VFO that is not selected, so that
// the network server answers a client's reading of it without switching the radio.
inline constexpr std::array<SlowPollEntry, 2> unselected_vfo_reads{{
    {0x25, 0x01, {}, 0}, // frequency of the VFO not selected
    {0x26, 0x01, {}, 0}, // its mode, data mode and filter
}};

// The meter sub-commands polled in turn every 40 ms: while receiving, and while transmitting.
inline constexpr std::array<std::uint8_t, 2> receive_meters{meter_sub_command(Meter::SquelchOpen),
                                                            meter_sub_command(Meter::S)};
inline constexpr std::array<std::uint8_t, 4> transmit_meters{
    meter_sub_command(Meter::PowerOutput), meter_sub_command(Meter::Swr),
    meter_sub_command(Meter::Alc), meter_sub_command(Meter::Compression)};

inline constexpr milliseconds start_delay{150};
inline constexpr milliseconds command_interval{20};
inline constexpr milliseconds meter_interval{40};
inline constexpr milliseconds transmit_state_interval{80};
inline constexpr milliseconds slow_poll_interval{150};
inline constexpr milliseconds silence_limit{2500};
inline constexpr milliseconds waking_silence_limit{7000};
inline constexpr milliseconds wake_up_grace{5000};
// Each pass reads what the port holds, and passes come at least this often, on a grid from the
// start that the polls ride on: the meter query at every other instant, the transmit state at
// every fourth, a slow poll with the first meter query once its 150 ms are up (150 ms apart
// on average).
// In between the worker waits only for the next command's turn or a command rung in.
inline constexpr milliseconds read_interval{20};
static_assert(meter_interval % read_interval == milliseconds{0} &&
                  transmit_state_interval % meter_interval == milliseconds{0},
              "the meter and transmit-state polls fall on the read grid");
// After a ring of the doorbell that brought no command (a client sending needless releases
// without end), the worker hears it again this much later.
inline constexpr milliseconds fruitless_ring_pause{5};
// Reports that only repeat the last one of their kind wake the console's thread at most this
// long after the first of them (at the first pass after it); any other report wakes it at the
// end of the pass.
inline constexpr milliseconds repeat_wake_limit{250};
// For this long after a command, a setting read equal to the last one still wakes the console:
// it may show its own value or ignore readings for a while (its hold-off lasts 500 ms).
inline constexpr milliseconds repeats_unwatched_after_command{1500};

class LinkWorker {
  public:
    LinkWorker(LinkContext context, LinkClock& clock);

    // Sleeps 150 ms, takes the start instant and starts the bridge and the network CAT server
    // when they are configured.
    void start();
    // One pass of the main loop; false once the worker has ended.
    bool pass();
    // The whole life of the worker: start, passes until the end, release.
    void run();

    const LinkState& state() const { return state_; }
    bool waking() const { return grace_; }

  private:
    void emit(LinkEvent event);
    void wake_console(LinkTime now);
    void wait_for_next_instant(LinkTime now, bool command_taken);
    std::optional<LinkCommand> next_command();
    void drop_waiting_peer_keying();
    void execute(const LinkCommand& command);
    void write_query(std::uint8_t command, std::optional<std::uint8_t> sub,
                     std::span<const std::uint8_t> data = {});
    void poll(LinkTime now);
    const SlowPollEntry& slow_entry() const;
    std::size_t slow_cycle_length() const;
    bool read_and_split();
    bool peer_release_needless() const;
    void cut_long_transmission(LinkTime now);
    void finish_on_stop();
    void release_and_end();
    void end();

    LinkContext ctx_;
    LinkClock& clock_;
    LinkState state_;
    ReplyDecoder decoder_;
    FrameSplitter splitter_;
    std::array<std::uint8_t, 1024> receive_buffer_{};
    // The bridge and the network CAT server, when they run: each gets a copy of every report
    // and has a command queue of its own.
    struct Peer {
        EventSender events;
        CommandReceiver commands;
    };
    std::vector<Peer> peers_;

    LinkTime command_timer_{};
    // The origin of the read grid, and when each poll is due next.
    LinkTime start_{};
    LinkTime meter_due_{};
    LinkTime transmit_state_due_{};
    LinkTime slow_poll_due_{};
    LinkTime last_reply_{};
    LinkTime power_on_{};
    bool grace_ = false;
    SlowRotation slow_rotation_;
    std::size_t slow_index_ = 0;
    std::size_t transmit_meter_index_ = 0;
    bool receive_toggle_ = false;
    bool ended_ = false;
    // Rung by every command queued, the console's or a peer's, so a wait ends at once.
    std::shared_ptr<WakeSignal> doorbell_ = std::make_shared<WakeSignal>();
    // The last wait was ended by the doorbell.
    bool woken_by_doorbell_ = false;
    std::optional<LinkTime> last_command_;
    ReportRepeats repeats_;
    // Reports sent that the console has not been woken for: some that change what it shows,
    // or only repeats since `repeats_since_`.
    bool news_unannounced_ = false;
    std::optional<LinkTime> repeats_since_;
    // The last PTT frame written, none before the first.
    std::optional<bool> last_ptt_written_;
    // Since when the radio has been transmitting without a break, as far as the worker knows.
    std::optional<LinkTime> transmitting_since_;
};

// Starts the worker on a detached thread. When the thread cannot be created, the console's
// queue receives a LinkError saying so and false is returned.
bool start_link_worker(LinkContext context);

} // namespace kovarel
