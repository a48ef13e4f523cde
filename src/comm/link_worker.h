#pragma once
// The thread that owns the transceiver's serial port for one connection: it writes the
// console's commands at a fixed pace, polls the transceiver, turns replies into reports and
// ends itself when told to stop or when the link is lost.
#include <array>
#include <vector>

#include "comm/command_set.h"
#include "comm/link_clock.h"
#include "comm/link_context.h"
#include "comm/radio_meters.h"

namespace kovarel {

inline constexpr const char* link_lost_text =
    "Liaison CAT perdue : l'émetteur ne répond plus (hors tension ou câble déconnecté)";
inline constexpr const char* serial_lost_prefix = "Liaison série perdue : ";


struct SlowPollEntry {
    std::uint8_t command;
    std::optional<std::uint8_t> sub_command;
    std::array<std::uint8_t, 2> data;
    std::uint8_t data_length;
};

// A level's read query: its address without a value.
constexpr SlowPollEntry level_query(Level level) {
    const LevelRow& row = level_row(level);
    const LevelSelector selector = level_selector(row);
    return {row.command, row.sub_command, selector.bytes, selector.length};
}

// One entry every 150 ms while receiving; a full cycle takes 3.3 s.
inline constexpr std::array<SlowPollEntry, 22> slow_rotation{{
    {0x03, std::nullopt, {}, 0},    // operating frequency
    {0x04, std::nullopt, {}, 0},    // mode and filter
    {0x07, std::nullopt, {}, 0},    // VFO (bare 07)
    {0x0F, std::nullopt, {}, 0},    // split
    level_query(Level::AfGain),
    level_query(Level::RfGain),
    level_query(Level::Squelch),
    level_query(Level::RfPower),
    level_query(Level::MicGain),
    level_query(Level::CompLevel),
    level_query(Level::MonitorLevel),
    {0x16, 0x02, {}, 0},            // preamp
    {0x11, std::nullopt, {}, 0},    // attenuator
    {0x16, 0x12, {}, 0},            // AGC
    {0x1C, 0x01, {}, 0},            // antenna tuner
    level_query(Level::UsbRxLevel),
    level_query(Level::UsbTxLevel),
    {0x16, 0x22, {}, 0},            // noise blanker
    {0x16, 0x40, {}, 0},            // noise reduction
    level_query(Level::NoiseBlankerLevel),
    level_query(Level::NoiseReductionLevel),
    {0x27, 0x15, {}, 0},            // scope span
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
inline constexpr milliseconds read_timeout{10};
inline constexpr milliseconds pass_sleep{5};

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
    std::optional<LinkCommand> next_command();
    void drop_waiting_peer_keying();
    void execute(const LinkCommand& command);
    void write_query(std::uint8_t command, std::optional<std::uint8_t> sub,
                     std::span<const std::uint8_t> data = {});
    void poll(LinkTime now);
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
    LinkTime meter_timer_{};
    LinkTime transmit_state_timer_{};
    LinkTime slow_poll_timer_{};
    LinkTime last_reply_{};
    LinkTime power_on_{};
    bool grace_ = false;
    std::size_t slow_index_ = 0;
    std::size_t transmit_meter_index_ = 0;
    bool receive_toggle_ = false;
    bool ended_ = false;
    // The last PTT frame written, none before the first.
    std::optional<bool> last_ptt_written_;
    // Since when the radio has been transmitting without a break, as far as the worker knows.
    std::optional<LinkTime> transmitting_since_;
};

// Starts the worker on a detached thread. When the thread cannot be created, the console's
// queue receives a LinkError saying so and false is returned.
bool start_link_worker(LinkContext context);

} // namespace kovarel
