#include "comm/link_worker.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

namespace kovarel {

LinkWorker::LinkWorker(LinkContext context, LinkClock& clock)
    : ctx_(std::move(context)), clock_(clock), decoder_(ctx_.model),
      slow_rotation_(slow_rotation_for(ctx_.model)) {
    ctx_.commands.ring_on_send(doorbell_);
}

void LinkWorker::start() {
    clock_.sleep(start_delay);
    const auto start = clock_.now();
    command_timer_ = start - command_interval;
    start_ = start;
    meter_due_ = start + meter_interval;
    transmit_state_due_ = start + transmit_state_interval;
    slow_poll_due_ = start + slow_poll_interval;
    last_reply_ = power_on_ = start;

    for (const auto& start_peer : ctx_.peers) {
        auto [event_tx, event_rx] = MessageQueue<LinkEvent>::create();
        auto [command_tx, command_rx] = MessageQueue<LinkCommand>::create();
        command_rx.ring_on_send(doorbell_);
        if (start_peer(PeerLink{ctx_.model, std::move(command_tx), std::move(event_rx), ctx_.stop}))
            peers_.push_back({std::move(event_tx), std::move(command_rx)});
    }
}

void LinkWorker::emit(LinkEvent event) {
    for (const auto& peer : peers_)
        peer.events.send(event);
    const auto now = clock_.now();
    if (last_command_ && now - *last_command_ < repeats_unwatched_after_command)
        repeats_.forget_settings();
    const bool repeat = repeats_.repeats(event);
    if (!ctx_.events.send(std::move(event))) return;
    if (!repeat)
        news_unannounced_ = true;
    else if (!repeats_since_)
        repeats_since_ = now;
}

// One wake-up of the console's thread per pass at most, which drains every report waiting.
void LinkWorker::wake_console(LinkTime now) {
    const bool repeats_due = repeats_since_ && now - *repeats_since_ >= repeat_wake_limit;
    if (!news_unannounced_ && !repeats_due) return;
    news_unannounced_ = false;
    repeats_since_.reset();
    if (ctx_.request_redraw) ctx_.request_redraw();
}

// One wait per pass, until the next instant of the read grid (which carries the polls and the
// wake-up owed for repeats) or the next command's turn. The doorbell is heard once a command
// may go out, so one queued then leaves at once.
void LinkWorker::wait_for_next_instant(LinkTime now, bool command_taken) {
    const LinkTime next = grid_instant_after(start_, read_interval, now);
    LinkTime commands_heard = command_timer_ + command_interval;
    if (woken_by_doorbell_ && !command_taken)
        commands_heard = std::max(commands_heard, now + fruitless_ring_pause);
    if (commands_heard > now) {
        clock_.wait_until(std::min(next, commands_heard), nullptr);
        woken_by_doorbell_ = false;
        return;
    }
    woken_by_doorbell_ = clock_.wait_until(next, doorbell_.get());
}

void LinkWorker::execute(const LinkCommand& command) {
    const bool power_on =
        std::holds_alternative<cmd::SetPower>(command) && std::get<cmd::SetPower>(command).on;
    if (power_on) power_on_ = last_reply_ = clock_.now();
    last_command_ = clock_.now();
    if (const auto* ptt = std::get_if<cmd::SetPtt>(&command)) {
        // TX audio stops before the release is written and starts after the keying is.
        if (ctx_.transmit_gate && !ptt->transmit) ctx_.transmit_gate->set(false);
        last_ptt_written_ = ptt->transmit;
        if (!ptt->transmit)
            transmitting_since_.reset();
        else if (!transmitting_since_)
            transmitting_since_ = clock_.now();
    }
    for (const auto& step : encode_command(command, ctx_.model, state_)) {
        if (const auto* pause = std::get_if<WirePause>(&step)) {
            clock_.sleep(pause->duration);
        } else {
            const auto& write = std::get<WireWrite>(step);
            ctx_.port->write_all(write.bytes); // a lost frame is noticed by the silence check
            if (write.flush) ctx_.port->flush();
        }
    }
    if (power_on) grace_ = true;
    if (const auto* ptt = std::get_if<cmd::SetPtt>(&command); ptt && ptt->transmit)
        if (ctx_.transmit_gate) ctx_.transmit_gate->set(true);
}

void LinkWorker::write_query(std::uint8_t command, std::optional<std::uint8_t> sub,
                             std::span<const std::uint8_t> data) {
    ctx_.port->write_all(build_command(ctx_.model.civ_address, command, sub, data));
}

// The polls go out together with the meter query, the others when they are due by then.
void LinkWorker::poll(LinkTime now) {
    if (now < meter_due_) return;
    if (state_.transmitting) {
        write_query(0x15, transmit_meters[transmit_meter_index_]);
        transmit_meter_index_ = (transmit_meter_index_ + 1) % transmit_meters.size();
    } else {
        write_query(0x15, receive_meters[receive_toggle_ ? 1 : 0]);
        receive_toggle_ = !receive_toggle_;
    }
    meter_due_ = next_due(meter_due_, meter_interval, now);
    if (now >= transmit_state_due_) {
        write_query(0x1C, 0x00);
        transmit_state_due_ = next_due(transmit_state_due_, transmit_state_interval, now);
    }
    if (!state_.transmitting && now >= slow_poll_due_) {
        const auto& entry = slow_entry();
        write_query(entry.command, entry.sub_command,
                    std::span(entry.data.data(), entry.data_length));
        slow_index_ = (slow_index_ + 1) % slow_cycle_length();
        slow_poll_due_ = next_due(slow_poll_due_, slow_poll_interval, now);
    }
}

std::size_t LinkWorker::slow_cycle_length() const {
    return slow_rotation_.size() + (ctx_.model.has_vfo_commands ? unselected_vfo_reads.size() : 0);
}

const SlowPollEntry& LinkWorker::slow_entry() const {
    if (slow_index_ < slow_rotation_.size()) return slow_rotation_[slow_index_];
    return unselected_vfo_reads[slow_index_ - slow_rotation_.size()];
}

namespace {

bool is_ptt(const LinkCommand& command, bool transmit) {
    const auto* ptt = std::get_if<cmd::SetPtt>(&command);
    return ptt && ptt->transmit == transmit;
}

// Takes a waiting PTT release out of turn, unless a keying queued before it still waits: the
// two must reach the radio in the order they were asked for.
std::optional<LinkCommand> take_waiting_release(CommandReceiver& queue) {
    return queue.edit_waiting([](std::deque<LinkCommand>& waiting) -> std::optional<LinkCommand> {
        const auto first_ptt = std::find_if(waiting.begin(), waiting.end(), [](const auto& c) {
            return std::holds_alternative<cmd::SetPtt>(c);
        });
        if (first_ptt == waiting.end() || !is_ptt(*first_ptt, false)) return std::nullopt;
        LinkCommand release = *first_ptt;
        waiting.erase(first_ptt);
        return release;
    });
}

} // namespace

// The console's commands go first and keep the order they were queued in (its state push ends
// with a PTT release, and that order is what the radio must see). The clients' commands of the
// bridge and the network server come after them, each from the short backlog its peer keeps,
// and a client's release goes ahead of every backlog. The operator's release also cancels a
// client's keying still waiting, which would otherwise key the transmitter again right after it.
std::optional<LinkCommand> LinkWorker::next_command() {
    LinkCommand command;
    if (ctx_.commands.try_receive(command) == ReceiveStatus::Item) {
        if (is_ptt(command, false)) drop_waiting_peer_keying();
        return command;
    }
    for (auto& peer : peers_)
        if (auto release = take_waiting_release(peer.commands); release && !peer_release_needless())
            return release;
    for (auto& peer : peers_)
        if (peer.commands.try_receive(command) == ReceiveStatus::Item) return command;
    return std::nullopt;
}

// A client may send releases without end (a program polling "T 0", or a flood): once the last
// PTT frame written was a release and the radio does not say it transmits, another release
// changes nothing, and writing it would take the turn of every other request.
bool LinkWorker::peer_release_needless() const {
    return last_ptt_written_ == false && !state_.transmitting;
}

// Whoever keyed, continuous transmission ends at the limit; a keying still waiting in a peer's
// queue was asked before the cut and would undo it.
void LinkWorker::cut_long_transmission(LinkTime now) {
    if (!state_.transmitting) {
        transmitting_since_.reset();
        return;
    }
    if (!transmitting_since_) transmitting_since_ = now; // keyed on the radio itself
    if (ctx_.tx_timeout.count() <= 0 || now - *transmitting_since_ < ctx_.tx_timeout) return;
    drop_waiting_peer_keying();
    execute(cmd::SetPtt{false});
    command_timer_ = clock_.now();
    emit(ev::TransmitTimeout{static_cast<std::uint32_t>(ctx_.tx_timeout.count())});
}

void LinkWorker::drop_waiting_peer_keying() {
    for (auto& peer : peers_) {
        peer.commands.edit_waiting([](std::deque<LinkCommand>& waiting) {
            std::erase_if(waiting, [](const LinkCommand& c) { return is_ptt(c, true); });
        });
    }
}

// Takes what the port holds without waiting, in several reads when it holds more than the
// buffer; a line that never pauses is left for the next pass after a few.
bool LinkWorker::read_and_split() {
    constexpr int reads_per_pass = 16;
    for (int reads = 0; reads < reads_per_pass; ++reads) {
        const auto result = ctx_.port->read(receive_buffer_, milliseconds{0});
        if (const auto* error = std::get_if<ReadError>(&result)) {
            if (grace_) return true; // the radio's USB port may vanish while it powers up
            emit(ev::LinkError{ctx_.port->lost_text(*error)});
            return false;
        }
        const auto count = std::get<std::size_t>(result);
        if (count == 0) return true;
        splitter_.append(std::span(receive_buffer_.data(), count));
        const auto emit_event = [this](LinkEvent event) { emit(std::move(event)); };
        for (auto frame = splitter_.next_frame(); !frame.empty(); frame = splitter_.next_frame()) {
            if (!is_from_radio(frame, ctx_.model.civ_address)) continue;
            last_reply_ = clock_.now();
            decoder_.decode(frame, state_, emit_event);
        }
    }
    return true;
}

bool LinkWorker::pass() {
    if (ended_) return false;
    if (ctx_.stop && ctx_.stop->load()) {
        finish_on_stop();
        return false;
    }
    const auto now = clock_.now();

    bool command_taken = false;
    if (clock_.now() - command_timer_ >= command_interval) {
        doorbell_->take(); // what rang until now is in the queues
        const auto command = next_command();
        command_taken = command.has_value();
        if (command) {
            if (std::holds_alternative<cmd::Stop>(*command)) {
                finish_on_stop();
                return false;
            }
            execute(*command);
            command_timer_ = clock_.now();
        }
    }

    cut_long_transmission(clock_.now());

    if (grace_ && now - power_on_ >= wake_up_grace) {
        last_reply_ = clock_.now();
        grace_ = false;
    }

    const auto limit = grace_ ? waking_silence_limit : silence_limit;
    if (now - last_reply_ >= limit) {
        emit(ev::LinkError{ctx_.port->silence_text().value_or(link_lost_text)});
        release_and_end();
        return false;
    }

    if (!grace_) poll(now);

    if (!read_and_split()) {
        release_and_end();
        return false;
    }
    wake_console(clock_.now());
    wait_for_next_instant(clock_.now(), command_taken);
    return true;
}

// Stopping by the flag or by Stop: the releases still waiting, the console's or a peer's, are
// taken and answered by the one release every end writes; nothing else queued is carried out.
void LinkWorker::finish_on_stop() {
    LinkCommand command;
    while (ctx_.commands.try_receive(command) == ReceiveStatus::Item) {
    }
    for (auto& peer : peers_) {
        while (take_waiting_release(peer.commands)) {
        }
    }
    release_and_end();
}

// Every end writes one release, whatever the worker believes: its belief may be up to 80 ms
// old (a "receiving" reply read just after a keying), and a radio that stopped answering or a
// port that failed a read may still take a write. A failed write costs nothing more.
void LinkWorker::release_and_end() {
    execute(cmd::SetPtt{false});
    end();
}

void LinkWorker::end() {
    ended_ = true;
    if (ctx_.transmit_gate) ctx_.transmit_gate->set(false);
    news_unannounced_ = news_unannounced_ || repeats_since_.has_value();
    wake_console(clock_.now());
    peers_.clear();
    ctx_.commands.release();
    ctx_.events.release();
    ctx_.request_redraw = nullptr;
    ctx_.port.reset(); // closes the port
}

void LinkWorker::run() {
    start();
    while (pass()) {
    }
}

bool start_link_worker(LinkContext context) {
    EventSender events = context.events;
    auto redraw = context.request_redraw;
    try {
        std::thread([context = std::move(context)]() mutable {
            SteadyLinkClock clock;
            LinkWorker worker(std::move(context), clock);
            worker.run();
        }).detach();
        return true;
    } catch (const std::system_error& error) {
        if (events.send(ev::LinkError{std::string("Impossible de démarrer la liaison : ") +
                                      error.what()}) &&
            redraw)
            redraw();
        return false;
    }
}

} // namespace kovarel
