#pragma once
// The rate the radio really sends its audio at, in bytes per second over the last two seconds:
// the radio never confirms the rate the conninfo asked for. A measure more than a tenth away
// from the rate asked, once a whole window has been heard, is a mismatch.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace kovarel::net {

class RxRateMeter {
  public:
    static constexpr std::chrono::seconds window{2};

    explicit RxRateMeter(std::uint32_t expected_bytes_per_second)
        : expected_(expected_bytes_per_second) {}

    void add(std::size_t bytes, std::chrono::steady_clock::time_point now);
    // Nothing until a whole window has passed since the first audio.
    std::optional<std::uint32_t> measured(std::chrono::steady_clock::time_point now) const;
    bool mismatch(std::chrono::steady_clock::time_point now) const;
    std::uint32_t expected() const { return expected_; }

  private:
    std::uint32_t expected_;
    std::optional<std::chrono::steady_clock::time_point> first_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::size_t>> arrivals_;
};

} // namespace kovarel::net
