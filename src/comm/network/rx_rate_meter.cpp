/*
 * Sums the bytes heard within a sliding window, divides by its two seconds and compares the result
 * with the expected rate.
 */
#include "comm/network/rx_rate_meter.h"

namespace kovarel::net {

void RxRateMeter::add(std::size_t bytes, std::chrono::steady_clock::time_point now) {
    if (!first_) first_ = now;
    arrivals_.emplace_back(now, bytes);
    while (!arrivals_.empty() && now - arrivals_.front().first >= window)
        arrivals_.pop_front();
}

std::optional<std::uint32_t>
RxRateMeter::measured(std::chrono::steady_clock::time_point now) const {
    if (!first_ || now - *first_ < window) return std::nullopt;
    std::size_t bytes = 0;
    // add() prunes only when audio comes, so entries that have aged since are skipped here.
    for (const auto& [at, size] : arrivals_)
        if (now - at < window) bytes += size;
    return static_cast<std::uint32_t>(bytes / window.count());
}

bool RxRateMeter::mismatch(std::chrono::steady_clock::time_point now) const {
    const auto rate = measured(now);
    if (!rate) return false;
    const auto difference = *rate > expected_ ? *rate - expected_ : expected_ - *rate;
    // Strictly more than a tenth: with 48000 expected, 43200 passes and 43199 is a mismatch.
    return difference * 10 > expected_;
}

} // namespace kovarel::net
