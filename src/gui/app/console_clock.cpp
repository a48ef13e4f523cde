#include "gui/app/console_clock.h"

#include <thread>

namespace kovarel {

namespace {
class SteadyClock final : public ConsoleClock {
  public:
    ConsoleInstant now() const override { return std::chrono::steady_clock::now(); }
    void sleep_for(ConsoleDuration duration) override { std::this_thread::sleep_for(duration); }
};
} // namespace

std::shared_ptr<ConsoleClock> steady_console_clock() {
    return std::make_shared<SteadyClock>();
}

} // namespace kovarel
