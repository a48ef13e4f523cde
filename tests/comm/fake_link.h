#pragma once
// Virtual time and a scripted serial port, so a link worker's passes run deterministically.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_clock.h"
#include "comm/link_worker.h"
#include "platform/serial_port.h"

namespace kovarel::testing {

// Actions set with `at` run when virtual time reaches their instant, as if another thread
// acted then; a wait ends at the first one that rings the doorbell.
class VirtualClock final : public LinkClock {
  public:
    LinkTime now() override { return now_; }
    void sleep(milliseconds duration) override { run_actions_until(now_ + duration); }
    bool wait_until(LinkTime deadline, WakeSignal* doorbell) override {
        while (!doorbell || !doorbell->take()) {
            if (actions_.empty() || actions_.begin()->first > deadline) {
                now_ = std::max(now_, deadline);
                return false;
            }
            run_first_action();
        }
        return true;
    }
    milliseconds elapsed() const {
        return std::chrono::duration_cast<milliseconds>(now_ - LinkTime{});
    }
    // Runs `action` once `instant` of virtual time has gone by since the clock began.
    void at(milliseconds instant, std::function<void()> action) {
        actions_.emplace(LinkTime{} + instant, std::move(action));
    }

  private:
    void run_actions_until(LinkTime until) {
        while (!actions_.empty() && actions_.begin()->first <= until)
            run_first_action();
        now_ = std::max(now_, until);
    }
    void run_first_action() {
        auto node = actions_.extract(actions_.begin());
        now_ = std::max(now_, node.key());
        node.mapped()();
    }

    LinkTime now_{};
    std::multimap<LinkTime, std::function<void()>> actions_;
};

struct WrittenFrame {
    milliseconds at;
    Bytes bytes;
    bool flushed = false;
};

// The worker's side of a serial line. What the worker writes is recorded with its virtual
// instant; `respond` may answer each write. Reads hand out what is pending, or wait out the
// time-out in virtual time.
class ScriptedPort final : public SerialPort {
  public:
    struct Shared {
        VirtualClock* clock = nullptr;
        std::vector<WrittenFrame> written;
        std::deque<Bytes> inbound;
        std::function<void(const Bytes&, Shared&)> respond;
        std::optional<std::string> read_error;        // every read fails while set
        std::optional<std::string> fail_when_drained; // reads fail once nothing is pending
        bool closed = false;
    };

    explicit ScriptedPort(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    ~ScriptedPort() override { shared_->closed = true; }

    ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
        if (shared_->read_error) {
            shared_->clock->sleep(timeout);
            return ReadError{*shared_->read_error};
        }
        if (shared_->inbound.empty() && shared_->fail_when_drained) {
            return ReadError{*shared_->fail_when_drained};
        }
        if (shared_->inbound.empty()) {
            shared_->clock->sleep(timeout);
            return std::size_t{0};
        }
        auto& chunk = shared_->inbound.front();
        const auto count = std::min(chunk.size(), buffer.size());
        std::copy_n(chunk.begin(), count, buffer.begin());
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        if (chunk.empty()) shared_->inbound.pop_front();
        return count;
    }
    bool write_all(std::span<const std::uint8_t> bytes) override {
        shared_->written.push_back({shared_->clock->elapsed(), Bytes(bytes.begin(), bytes.end())});
        if (shared_->respond) shared_->respond(shared_->written.back().bytes, *shared_);
        return true;
    }
    void flush() override {
        if (!shared_->written.empty()) shared_->written.back().flushed = true;
    }

  private:
    std::shared_ptr<Shared> shared_;
};

// A worker wired to a scripted port, with the console's ends of both queues.
struct WorkerRig {
    VirtualClock clock;
    std::shared_ptr<ScriptedPort::Shared> port = std::make_shared<ScriptedPort::Shared>();
    CommandSender commands;
    EventReceiver events;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    int redraws = 0;
    std::function<void()> on_redraw; // what the console's thread does when woken
    std::optional<PeerLink> bridge;  // what a bridge would be given, once the worker started
    std::optional<PeerLink> network; // the same for the network CAT server
    std::unique_ptr<LinkWorker> worker;
    std::shared_ptr<TransmitGate> transmit_gate = std::make_shared<TransmitGate>();

    explicit WorkerRig(const RadioModel& model = radio_models[0], bool with_bridge = false,
                       bool with_network = false,
                       std::chrono::seconds tx_timeout = LinkContext{}.tx_timeout) {
        port->clock = &clock;
        auto [ends, context] = make_link(std::make_unique<ScriptedPort>(port), model, 115200);
        context.tx_timeout = tx_timeout;
        context.transmit_gate = transmit_gate;
        commands = ends.commands;
        events = std::move(ends.events);
        stop = ends.stop;
        context.request_redraw = [this] {
            ++redraws;
            if (on_redraw) on_redraw();
        };
        if (with_bridge) {
            context.peers.push_back([this](PeerLink launch) {
                bridge = std::move(launch);
                return true;
            });
        }
        if (with_network) {
            context.peers.push_back([this](PeerLink launch) {
                network = std::move(launch);
                return true;
            });
        }
        worker = std::make_unique<LinkWorker>(std::move(context), clock);
    }

    // Passes until the worker ends or `until` of virtual time has gone by since the rig began.
    bool run_until(milliseconds until) {
        while (clock.elapsed() < until) {
            if (!worker->pass()) return false;
        }
        return true;
    }

    std::vector<LinkEvent> drain() {
        std::vector<LinkEvent> out;
        LinkEvent event;
        while (events.try_receive(event) == ReceiveStatus::Item)
            out.push_back(std::move(event));
        return out;
    }

    // Answers every query with an acknowledgement, as a radio that only acknowledges does.
    void acknowledge_everything(std::uint8_t address = 0x94) {
        port->respond = [address](const Bytes&, ScriptedPort::Shared& line) {
            line.inbound.push_back(build_frame(controller_address, address, civ_ack, std::nullopt));
        };
    }
};

inline Bytes hex(std::string_view text) {
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        if (c == ' ') continue;
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::toupper(c) - 'A' + 10);
        if (++digits == 2) {
            out.push_back(static_cast<std::uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

// A radio (the IC-7300's address) that transmits from the keying it is sent to the release,
// says so when asked, and acknowledges everything else.
inline void radio_following_ptt(WorkerRig& rig) {
    rig.port->respond = [keyed = false](const Bytes& sent, ScriptedPort::Shared& line) mutable {
        if (sent == hex("FE FE 94 E0 1C 00 01 FD")) keyed = true;
        if (sent == hex("FE FE 94 E0 1C 00 00 FD")) keyed = false;
        if (sent.size() == 7 && sent[4] == 0x1C && sent[5] == 0x00)
            line.inbound.push_back(keyed ? hex("FE FE E0 94 1C 00 01 FD")
                                         : hex("FE FE E0 94 1C 00 00 FD"));
        else
            line.inbound.push_back(hex("FE FE E0 94 FB FD"));
    };
}

} // namespace kovarel::testing
