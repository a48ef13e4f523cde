#pragma once
// Time as the link worker sees it. The thread uses the steady clock; tests drive a loop pass
// in virtual time.
#include <chrono>
#include <thread>

#include "support/wake_signal.h"

namespace kovarel {

using LinkTime = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

class LinkClock {
  public:
    virtual ~LinkClock() = default;
    virtual LinkTime now() = 0;
    virtual void sleep(milliseconds duration) = 0;
    // Waits until `deadline`, or the doorbell's ring when one is given; true when the ring
    // ended the wait.
    virtual bool wait_until(LinkTime deadline, WakeSignal* doorbell) = 0;
};

class SteadyLinkClock final : public LinkClock {
  public:
    LinkTime now() override { return std::chrono::steady_clock::now(); }
    void sleep(milliseconds duration) override { std::this_thread::sleep_for(duration); }
    bool wait_until(LinkTime deadline, WakeSignal* doorbell) override {
        if (doorbell) return doorbell->wait_until(deadline);
        std::this_thread::sleep_until(deadline);
        return false;
    }
};

} // namespace kovarel
