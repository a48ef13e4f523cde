#pragma once
// Whether the console is transmitting, as the link worker last keyed the radio: set where every
// PTT frame is written (the console's own keying, a bridge or network-server client's, the
// worker's cut at the time-out), read by whatever may only send while keyed (the network's TX
// audio). Off when the worker ends.
#include <atomic>
#include <cstdint>

namespace kovarel {

class TransmitGate {
  public:
    void set(bool keyed) {
        if (keyed && !keyed_.load(std::memory_order_acquire))
            keyings_.fetch_add(1, std::memory_order_acq_rel);
        keyed_.store(keyed, std::memory_order_release);
    }
    bool keyed() const { return keyed_.load(std::memory_order_acquire); }
    // Counts the keyings: what was captured during one is never sent during the next, even
    // when nobody looked in between.
    std::uint32_t keyings() const { return keyings_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> keyed_{false};
    std::atomic<std::uint32_t> keyings_{0};
};

} // namespace kovarel
