/*
 * Turns received CI-V bytes, front-panel actions and the passing of time into the frames a
 * transceiver would send back. Input is cut into frames, and each one is answered only while the
 * radio is on, either by the keyer and voice memories or by the general command handler working on
 * the shared radio state. Entry points that take input or produce timed output first advance that
 * state to the caller's instant, so instants must not go backwards. The caller sleeps until the
 * next deadline and then ticks, which plays due knob steps and at most one scope sweep.
 */
#include "radio_sim/simulated_radio.h"

#include <algorithm>
#include <utility>

#include "radio_sim/command_handler.h"
#include "radio_sim/meter_motion.h"
#include "radio_sim/scope_sweep.h"

namespace kovarel {
namespace {

// A frame sent with a longer preamble (the power-on burst) seen with a single FE FE.
std::span<const std::uint8_t> without_extra_preamble(std::span<const std::uint8_t> frame) {
    // Drops one leading byte at a time until the third byte is no longer a preamble: FE FE FE FE
    // 94 becomes FE FE 94. The length bound ends the loop on a frame that is nothing but preamble.
    while (frame.size() > min_frame_length && frame[2] == civ_preamble)
        frame = frame.subspan(1);
    return frame;
}

} // namespace

SimulatedRadio::SimulatedRadio(SimOptions options, SimTime start)
    : options_(options), start_(start), detector_(options.model.civ_address) {
    state_.powered = !options_.start_off;
    // Both start arrays hold two entries, so the state must not have more VFOs than that.
    for (std::size_t i = 0; i < state_.vfo.size(); ++i) {
        state_.vfo[i].frequency_hz = options_.start_frequency_hz[i];
        state_.vfo[i].mode = options_.start_mode[i];
    }
}

PowerState SimulatedRadio::power() const {
    if (state_.powered) return PowerState::On;
    return wake_at_ ? PowerState::Waking : PowerState::Off;
}

void SimulatedRadio::advance(SimTime now) {
    // The wake is applied before the keyer advances, so the keyer already sees the radio powered
    // at that instant.
    if (wake_at_ && now >= *wake_at_) {
        wake_at_.reset();
        state_.powered = true;
    }
    keyer_.advance(state_, now);
}

std::chrono::microseconds SimulatedRadio::elapsed(SimTime now) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now - start_);
}

std::chrono::microseconds SimulatedRadio::sweep_period() const {
    // The floor keeps a zero or negative rate from dividing by zero; the slowest stream is one
    // sweep every 10 s, and a rate of 10 gives 100,000 µs.
    const double rate = std::max(options_.scope_rate, 0.1);
    return std::chrono::microseconds(static_cast<std::int64_t>(1e6 / rate));
}

SimExchange SimulatedRadio::receive(std::span<const std::uint8_t> bytes, SimTime now) {
    advance(now);
    // The detector is fed only while off, so a burst repeated during waking does not push the wake
    // time back.
    if (power() == PowerState::Off && detector_.feed(bytes)) wake_at_ = now + options_.wake_delay;

    SimExchange exchange;
    splitter_.append(bytes);
    for (auto frame = splitter_.next_frame(); !frame.empty(); frame = splitter_.next_frame()) {
        exchange.received.emplace_back(frame.begin(), frame.end());
        // Power is checked again for each frame: after a switch-off command, later frames in the
        // same input are recorded but neither echoed nor answered.
        if (power() != PowerState::On) continue; // switched off or still waking: deaf
        if (options_.echo) exchange.sent.push_back(exchange.received.back());
        answer(exchange.received.back(), now, exchange.sent);
    }
    return exchange;
}

void SimulatedRadio::answer(std::span<const std::uint8_t> frame, SimTime now,
                            std::vector<Bytes>& sent) {
    frame = without_extra_preamble(frame);
    // For another station on the bus, or the radio's own broadcast; what is addressed to every
    // station is answered, as a program looking for the radio asks its ID (19 00) that way.
    const std::uint8_t own = options_.model.civ_address;
    if (frame[2] != own && (frame[2] != broadcast_address || frame[3] == own)) return;

    const std::uint8_t command = frame.size() >= min_frame_length ? frame[4] : 0;
    if (command == 0x17 || (command == 0x28 && options_.model.has_voice_memories)) {
        // Five leading bytes (two preambles, two addresses, the command) and the final FD are cut
        // away: an 8-byte frame leaves a 2-byte body.
        const auto body = frame.subspan(5, frame.size() - 6);
        const bool ok = command == 0x17 ? keyer_.keyer_frame(body, state_, now)
                                        : keyer_.voice_frame(body, state_, now);
        sent.push_back(build_frame(frame[3], options_.model.civ_address, ok ? civ_ack : civ_nak,
                                   std::nullopt, {}));
        return;
    }
    // A copy, because the handler changes the state in place and the broadcasts come from
    // comparing before with after.
    const SimulatedVfo before = state_.active();
    auto replies = handle_frame(frame, state_, options_.model, meters_at(state_, elapsed(now)));
    for (auto& reply : replies)
        sent.push_back(std::move(reply));

    // The replies are already queued, so the switch-off is still acknowledged by whatever the
    // handler returned. Clearing the detector makes the next burst count from its beginning.
    if (!state_.powered) { // switched off by 18 00
        detector_.reset();
        next_sweep_.reset();
        return;
    }
    if (options_.transceive) broadcast_changes(before, sent);
}

void SimulatedRadio::broadcast_changes(const SimulatedVfo& before, std::vector<Bytes>& sent) const {
    const SimulatedVfo& after = state_.active();
    const std::uint8_t address = options_.model.civ_address;
    if (after.frequency_hz != before.frequency_hz) {
        const auto f = encode_frequency(after.frequency_hz);
        sent.push_back(build_frame(broadcast_address, address, 0x00, std::nullopt, f));
    }
    if (after.mode != before.mode || after.filter != before.filter) {
        const std::uint8_t data[] = {after.mode, after.filter};
        sent.push_back(build_frame(broadcast_address, address, 0x01, std::nullopt, data));
    }
}

std::vector<Bytes> SimulatedRadio::operate(const PanelAction& action, SimTime now) {
    advance(now);
    std::vector<Bytes> sent;
    if (!state_.powered) return sent;
    const SimulatedVfo before = state_.active();
    SimulatedVfo& vfo = state_.active();
    // DATA is not among the fields compared for broadcasts, so this change sends nothing even with
    // transceive on.
    if (const auto* data = std::get_if<panel::Data>(&action)) {
        vfo.data_mode = data->on;
    } else if (const auto* dial = std::get_if<panel::Frequency>(&action)) {
        if (options_.model.accepts(dial->hz)) vfo.frequency_hz = dial->hz;
    }
    if (options_.transceive) broadcast_changes(before, sent);
    return sent;
}

// Steps of the earlier turn not yet played are dropped, but frequencies already recorded stay
// until they are taken.
void SimulatedRadio::start_knob_turn(KnobTurn turn, SimTime now) {
    knob_ = turn;
    knob_start_ = now;
    knob_steps_done_ = 0;
}

std::optional<SimTime> SimulatedRadio::next_knob_step() const {
    if (!knob_ || knob_->period.count() <= 0) return std::nullopt;
    // Whole periods only: 120 ms at a 50 ms period gives two steps, due 50 and 100 ms after the
    // start. Counting from the start keeps late ticks from shifting later steps.
    if (knob_steps_done_ >= knob_->duration / knob_->period) return std::nullopt;
    return knob_start_ + knob_->period * (knob_steps_done_ + 1);
}

// Each step moves the selected VFO from wherever it is now, as a knob does: a set received in
// between is where the next step starts from.
std::vector<Bytes> SimulatedRadio::turn_knob(SimTime now) {
    std::vector<Bytes> sent;
    for (auto due = next_knob_step(); due && *due <= now; due = next_knob_step()) {
        // Counted before the checks below, so a step that is refused or falls while the radio is
        // off is used up; otherwise the loop would find the same step due forever.
        ++knob_steps_done_;
        if (!state_.powered) continue;
        const SimulatedVfo before = state_.active();
        // Signed, so that stepping below zero shows as a negative number instead of wrapping to a
        // huge frequency.
        const std::int64_t hz = static_cast<std::int64_t>(before.frequency_hz) + knob_->step_hz;
        if (hz < 0 || !options_.model.accepts(static_cast<std::uint64_t>(hz))) continue;
        state_.active().frequency_hz = static_cast<std::uint64_t>(hz);
        knob_steps_.push_back(state_.active().frequency_hz);
        if (options_.transceive) broadcast_changes(before, sent);
    }
    return sent;
}

std::vector<std::uint64_t> SimulatedRadio::take_knob_steps() {
    return std::exchange(knob_steps_, {});
}

std::vector<Bytes> SimulatedRadio::tick(SimTime now) {
    advance(now);
    std::vector<Bytes> knob_frames = turn_knob(now);
    if (!state_.scope_streaming()) {
        next_sweep_.reset();
        return knob_frames;
    }
    if (!knob_frames.empty()) return knob_frames; // the sweep follows on the next tick
    // The first tick after streaming starts sends a sweep at once.
    if (!next_sweep_) next_sweep_ = now;
    if (now < *next_sweep_) return {};
    *next_sweep_ += sweep_period();
    // With a 100 ms period and a sweep due at 0, a tick at 30 leaves the next at 100, while a tick
    // at 250 moves it to 350.
    if (*next_sweep_ <= now) next_sweep_ = now + sweep_period(); // late: no catching up
    const ScopeView view{state_.scope_mode, state_.active().frequency_hz, state_.scope_half_span};
    return build_sweep(options_.model.civ_address, view, elapsed(now));
}

std::optional<SimTime> SimulatedRadio::next_deadline() const {
    std::optional<SimTime> deadline = wake_at_;
    if (const auto keyer = keyer_.next_deadline())
        deadline = deadline ? std::min(*deadline, *keyer) : *keyer;
    if (const auto knob = next_knob_step())
        deadline = deadline ? std::min(*deadline, *knob) : *knob;
    if (state_.scope_streaming()) {
        // Before the first sweep is scheduled, the start instant stands in as a deadline already
        // past, so the caller ticks without waiting.
        const SimTime sweep = next_sweep_.value_or(start_);
        deadline = deadline ? std::min(*deadline, sweep) : sweep;
    }
    return deadline;
}

} // namespace kovarel
