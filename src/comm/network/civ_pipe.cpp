/*
 * Carries bytes both ways between a session and the code that reads and writes the radio's frames,
 * along with the session's outcome, its end and the request to stop. One mutex guards the queues
 * and that state, while the time of last hearing the radio is kept in atomics. Readers and those
 * awaiting an outcome sleep on the condition variable; writes and stop requests call the ring
 * callback instead.
 */
#include "comm/network/civ_pipe.h"

namespace kovarel::net {

void CivPipe::deliver(std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        inbound_.insert(inbound_.end(), bytes.begin(), bytes.end());
        // When the reader falls behind, the oldest bytes go first, so what remains may begin in
        // the middle of a frame.
        while (inbound_.size() > inbound_limit)
            inbound_.pop_front();
    }
    changed_.notify_all();
}

std::vector<std::vector<std::uint8_t>> CivPipe::take_written() {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<std::uint8_t>> frames(std::make_move_iterator(outbound_.begin()),
                                                  std::make_move_iterator(outbound_.end()));
    outbound_.clear();
    return frames;
}

void CivPipe::set_ready(RadioIdentity identity) {
    {
        std::lock_guard lock(mutex_);
        // Only an undecided outcome becomes ready, so a late success cannot hide a failure.
        if (std::holds_alternative<std::monostate>(outcome_)) outcome_ = std::move(identity);
    }
    changed_.notify_all();
}

void CivPipe::set_failed(SessionFailure failure) {
    {
        std::lock_guard lock(mutex_);
        // A failure replaces a ready state, but the first failure stays: later ones do not change
        // the reported cause.
        if (!std::holds_alternative<SessionFailure>(outcome_)) outcome_ = std::move(failure);
    }
    changed_.notify_all();
}

void CivPipe::set_ring(std::function<void()> ring) {
    std::lock_guard lock(mutex_);
    ring_ = std::move(ring);
}

bool CivPipe::stop_requested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void CivPipe::note_heard() {
    last_heard_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                      std::memory_order_relaxed);
    // Stored after the time with release order, so a thread that sees the flag set also sees a
    // real time rather than the initial value.
    ever_heard_.store(true, std::memory_order_release);
}

bool CivPipe::heard_within(std::chrono::steady_clock::duration window) const {
    if (!ever_heard_.load(std::memory_order_acquire)) return false;
    const std::chrono::steady_clock::time_point heard{
        std::chrono::steady_clock::duration{last_heard_.load(std::memory_order_relaxed)}};
    return std::chrono::steady_clock::now() - heard < window;
}

void CivPipe::set_ended() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        ring_ = nullptr;
    }
    changed_.notify_all();
}

std::variant<std::size_t, std::string> CivPipe::read(std::span<std::uint8_t> buffer,
                                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto done = [this] {
        return !inbound_.empty() || ended_ || std::holds_alternative<SessionFailure>(outcome_);
    };
    if (timeout.count() > 0) changed_.wait_for(lock, timeout, done);
    // Waiting bytes come before a failure or the end, so what arrived earlier can still be read
    // out; the error text is returned once the queue is empty.
    if (!inbound_.empty()) {
        const std::size_t count = std::min(buffer.size(), inbound_.size());
        std::copy_n(inbound_.begin(), count, buffer.begin());
        inbound_.erase(inbound_.begin(), inbound_.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }
    if (const auto* failure = std::get_if<SessionFailure>(&outcome_)) return failure->text;
    if (ended_) return std::string(network_lost_text);
    // Zero bytes without an error means that nothing came within the timeout.
    return std::size_t{0};
}

bool CivPipe::write(std::span<const std::uint8_t> frame) {
    std::function<void()> ring;
    {
        std::lock_guard lock(mutex_);
        if (ended_ || std::holds_alternative<SessionFailure>(outcome_)) return false;
        outbound_.emplace_back(frame.begin(), frame.end());
        // Past the limit the oldest frames are dropped whole, and the write still returns true.
        while (outbound_.size() > outbound_limit)
            outbound_.pop_front();
        // Copied under the lock but called after it is released, so the callback may use the pipe
        // itself without deadlocking.
        ring = ring_;
    }
    if (ring) ring();
    return true;
}

void CivPipe::request_stop() {
    std::function<void()> ring;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        ring = ring_;
    }
    if (ring) ring();
}

// The result is still undecided if the timeout passes, or the session ends, before an outcome is
// set.
SessionOutcome CivPipe::wait_outcome(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] {
        return !std::holds_alternative<std::monostate>(outcome_) || ended_;
    });
    return outcome_;
}

SessionOutcome CivPipe::outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

} // namespace kovarel::net
