#pragma once
// A doorbell for a thread that waits with a time-out: any thread rings it, the waiter returns
// at its deadline or at the first ring, whichever comes first. A ring while nobody waits is
// kept, so the next wait returns at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kovarel {

class WakeSignal {
  public:
    void ring() {
        {
            std::lock_guard lock(mutex_);
            rung_ = true;
        }
        ringing_.notify_one();
    }

    // True when a ring ended the wait (and is taken by it), false at the deadline.
    bool wait_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        ringing_.wait_until(lock, deadline, [this] { return rung_; });
        return take_locked();
    }

    // Takes a ring without waiting.
    bool take() {
        std::lock_guard lock(mutex_);
        return take_locked();
    }

  private:
    bool take_locked() {
        const bool rung = rung_;
        rung_ = false;
        return rung;
    }

    std::mutex mutex_;
    std::condition_variable ringing_;
    bool rung_ = false;
};

} // namespace kovarel
