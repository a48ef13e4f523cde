#pragma once
// Where the network session's thread and the link worker's thread meet: CI-V bytes received
// for the worker to read, frames written for the session to send, the session's state, and
// the worker's request to end. Every queue is bounded.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "comm/network/session_failure.h"

namespace kovarel::net {

// What the radio said of itself once the CI-V stream opened.
struct RadioIdentity {
    std::string name; // "IC-705"
    std::uint8_t civ_address = 0;
    std::string address; // dotted IPv4 of the radio
};

using SessionOutcome = std::variant<std::monostate, RadioIdentity, SessionFailure>;

class CivPipe {
  public:
    // Beyond these, the oldest bytes received or frames written are dropped.
    static constexpr std::size_t inbound_limit = 64 * 1024;
    static constexpr std::size_t outbound_limit = 256;

    // The session's side.
    void deliver(std::span<const std::uint8_t> bytes);
    std::vector<std::vector<std::uint8_t>> take_written();
    void set_ready(RadioIdentity identity);
    void set_failed(SessionFailure failure);
    // Called when the worker writes or asks to end, so the session's wait ends at once;
    // cleared by the session before it releases what the call reaches.
    void set_ring(std::function<void()> ring);
    bool stop_requested() const;
    // The session thread is gone: reads fail from now on.
    void set_ended();
    // A valid packet came from the radio, on any stream (pings included).
    void note_heard();

    // The worker's side. A read waits at most `timeout` for bytes; once the session has
    // failed or ended it gives the failure's text.
    std::variant<std::size_t, std::string> read(std::span<std::uint8_t> buffer,
                                                std::chrono::milliseconds timeout);
    bool write(std::span<const std::uint8_t> frame);
    void request_stop();
    // Whether the session heard the radio at all within `window` (false before the first packet).
    bool heard_within(std::chrono::steady_clock::duration window) const;

    // The starter's side: waits until the session is ready or has failed.
    SessionOutcome wait_outcome(std::chrono::milliseconds timeout);
    SessionOutcome outcome() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint8_t> inbound_;
    std::deque<std::vector<std::uint8_t>> outbound_;
    SessionOutcome outcome_;
    bool ended_ = false;
    bool stop_ = false;
    std::function<void()> ring_;
    // steady_clock's count at the last packet heard; read by the worker without the lock.
    std::atomic<std::chrono::steady_clock::rep> last_heard_{0};
    std::atomic<bool> ever_heard_{false};
};

} // namespace kovarel::net
