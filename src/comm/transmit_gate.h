#pragma once
// Whether the console is transmitting, as the link worker last keyed the radio: set where every
// PTT frame is written (the console's own keying, a bridge or network-server client's, the
// worker's cut at the time-out), read by whatever may only send while keyed (the network's TX
// audio). Off when the worker ends.
#include <atomic>

namespace kovarel {

class TransmitGate {
  public:
    void set(bool keyed) { keyed_.store(keyed, std::memory_order_release); }
    bool keyed() const { return keyed_.load(std::memory_order_acquire); }

  private:
    std::atomic<bool> keyed_{false};
};

} // namespace kovarel
