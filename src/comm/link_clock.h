#pragma once
// Time as the link worker sees it. The thread uses the steady clock; tests drive a loop pass
// in virtual time.
#include <chrono>
#include <thread>

namespace kovarel {

using LinkTime = std::chrono::steady_clock::time_point;
using std::chrono::milliseconds;

class LinkClock {
public:
    virtual ~LinkClock() = default;
    virtual LinkTime now() = 0;
    virtual void sleep(milliseconds duration) = 0;
};

class SteadyLinkClock final : public LinkClock {
public:
    LinkTime now() override { return std::chrono::steady_clock::now(); }
    void sleep(milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

} // namespace kovarel
