#pragma once
// Virtual time for the frame loop: sleeping advances the clock at once.
#include "gui/app/console_clock.h"

namespace kovarel {

class VirtualClock final : public ConsoleClock {
  public:
    ConsoleInstant now() const override { return now_; }
    void sleep_for(ConsoleDuration duration) override { now_ += duration; }
    void advance(ConsoleDuration duration) { now_ += duration; }

  private:
    ConsoleInstant now_ = ConsoleInstant{} + std::chrono::hours(1);
};

} // namespace kovarel
