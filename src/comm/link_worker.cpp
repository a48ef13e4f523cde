#include "comm/link_worker.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace kovarel {

LinkWorker::LinkWorker(LinkContext context, LinkClock& clock)
    : ctx_(std::move(context)), clock_(clock), decoder_(ctx_.model),
      slow_rotation_(slow_rotation_for(ctx_.model)) {}

void LinkWorker::start() {
    clock_.sleep(start_delay);
    const auto start = clock_.now();
    command_timer_ = start - command_interval;
    meter_timer_ = transmit_state_timer_ = slow_poll_timer_ = start;
    last_reply_ = power_on_ = start;

    for (const auto& start_peer : ctx_.peers) {
        auto [event_tx, event_rx] = MessageQueue<LinkEvent>::create();
        auto [command_tx, command_rx] = MessageQueue<LinkCommand>::create();
        if (start_peer(PeerLink{ctx_.model, std::move(command_tx), std::move(event_rx), ctx_.stop}))
            peers_.push_back({std::move(event_tx), std::move(command_rx)});
    }
}

void LinkWorker::emit(LinkEvent event) {
    for (const auto& peer : peers_)
        peer.events.send(event);
    if (ctx_.events.send(std::move(event)) && ctx_.request_redraw) ctx_.request_redraw();
}

void LinkWorker::execute(const LinkCommand& command) {
    const bool power_on = std::holds_alternative<cmd::SetPower>(command) &&
                          std::get<cmd::SetPower>(command).on;
    if (power_on) power_on_ = last_reply_ = clock_.now();
    for (const auto& step : encode_command(command, ctx_.model.civ_address, state_)) {
        if (const auto* pause = std::get_if<WirePause>(&step)) {
            clock_.sleep(pause->duration);
        } else {
            const auto& write = std::get<WireWrite>(step);
            ctx_.port->write_all(write.bytes); // a lost frame is noticed by the silence check
            if (write.flush) ctx_.port->flush();
        }
    }
    if (power_on) grace_ = true;
}

void LinkWorker::write_query(std::uint8_t command, std::optional<std::uint8_t> sub,
                             std::span<const std::uint8_t> data) {
    ctx_.port->write_all(build_command(ctx_.model.civ_address, command, sub, data));
}

void LinkWorker::poll(LinkTime now) {
    if (now - meter_timer_ >= meter_interval) {
        if (state_.transmitting) {
            write_query(0x15, transmit_meters[transmit_meter_index_]);
            transmit_meter_index_ = (transmit_meter_index_ + 1) % transmit_meters.size();
        } else {
            write_query(0x15, receive_meters[receive_toggle_ ? 1 : 0]);
            receive_toggle_ = !receive_toggle_;
        }
        meter_timer_ = now;
    }
    if (now - transmit_state_timer_ >= transmit_state_interval) {
        write_query(0x1C, 0x00);
        transmit_state_timer_ = now;
    }
    if (!state_.transmitting && now - slow_poll_timer_ >= slow_poll_interval) {
        const auto& entry = slow_rotation_[slow_index_];
        write_query(entry.command, entry.sub_command,
                    std::span(entry.data.data(), entry.data_length));
        slow_index_ = (slow_index_ + 1) % slow_rotation_.size();
        slow_poll_timer_ = now;
    }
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
        if (auto release = take_waiting_release(peer.commands)) return release;
    for (auto& peer : peers_)
        if (peer.commands.try_receive(command) == ReceiveStatus::Item) return command;
    return std::nullopt;
}

void LinkWorker::drop_waiting_peer_keying() {
    for (auto& peer : peers_) {
        peer.commands.edit_waiting([](std::deque<LinkCommand>& waiting) {
            std::erase_if(waiting, [](const LinkCommand& c) { return is_ptt(c, true); });
        });
    }
}

bool LinkWorker::read_and_split() {
    const auto result = ctx_.port->read(receive_buffer_, read_timeout);
    if (const auto* error = std::get_if<ReadError>(&result)) {
        if (grace_) return true; // the radio's USB port may vanish while it powers up
        emit(ev::LinkError{serial_lost_prefix + error->message});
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
    return true;
}

bool LinkWorker::pass() {
    if (ended_) return false;
    if (ctx_.stop && ctx_.stop->load()) {
        finish_on_stop();
        return false;
    }
    const auto now = clock_.now();

    if (clock_.now() - command_timer_ >= command_interval) {
        if (const auto command = next_command()) {
            if (std::holds_alternative<cmd::Stop>(*command)) {
                finish_on_stop();
                return false;
            }
            execute(*command);
            command_timer_ = clock_.now();
        }
    }

    if (grace_ && now - power_on_ >= wake_up_grace) {
        last_reply_ = clock_.now();
        grace_ = false;
    }

    const auto limit = grace_ ? waking_silence_limit : silence_limit;
    if (now - last_reply_ >= limit) {
        // The radio may only have stopped answering: one attempt not to leave it transmitting.
        if (state_.transmitting) execute(cmd::SetPtt{false});
        emit(ev::LinkError{link_lost_text});
        end();
        return false;
    }

    if (!grace_) poll(now);

    if (!read_and_split()) {
        end();
        return false;
    }
    clock_.sleep(pass_sleep);
    return true;
}

// Stopping by the flag or by Stop: commands queued before the Stop are looked at once more so
// that a queued PTT release reaches the radio, and a transmitter we keyed is always released.
void LinkWorker::finish_on_stop() {
    LinkCommand command;
    while (ctx_.commands.try_receive(command) == ReceiveStatus::Item) {
        if (std::holds_alternative<cmd::Stop>(command)) break;
        if (const auto* ptt = std::get_if<cmd::SetPtt>(&command); ptt && !ptt->transmit)
            execute(command);
    }
    if (state_.transmitting) execute(cmd::SetPtt{false});
    end();
}

void LinkWorker::end() {
    ended_ = true;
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
