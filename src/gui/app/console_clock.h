#pragma once
// The console's time source: the frame loop's pacing, hold-off and throttles read it, so tests
// can run the loop in virtual time.
#include <chrono>
#include <memory>

namespace kovarel {

using ConsoleInstant = std::chrono::steady_clock::time_point;
using ConsoleDuration = std::chrono::steady_clock::duration;

class ConsoleClock {
  public:
    virtual ~ConsoleClock() = default;
    virtual ConsoleInstant now() const = 0;
    virtual void sleep_for(ConsoleDuration duration) = 0;
};

// The monotonic system clock.
std::shared_ptr<ConsoleClock> steady_console_clock();

} // namespace kovarel
