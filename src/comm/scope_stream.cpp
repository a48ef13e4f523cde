/*
 * Converts scope spans between total and half width, and joins a sweep's divisions into one line.
 * Division 01 clears the line and may yield a span, later ones append points, and 11 reports
 * completion. Order matters, as gaps go unchecked.
 */
#include "comm/scope_stream.h"

namespace kovarel {

std::uint32_t half_span_for(std::uint32_t total_span_hz) {
    for (auto span : scope_spans) {
        if (span == total_span_hz) return span / 2;
    }
    return 5'000;
}

// Lowest digit pair first: 25 00 00 gives 2 * 1'000 + 5 * 100 = 2'500 Hz.
std::uint32_t decode_half_span(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    auto hi = [](std::uint8_t b) { return static_cast<std::uint32_t>(b >> 4); };
    auto lo = [](std::uint8_t b) { return static_cast<std::uint32_t>(b & 0x0F); };
    return hi(b1) * 1'000 + lo(b1) * 100 + hi(b2) * 100'000 + lo(b2) * 10'000 +
           hi(b3) * 10'000'000 + lo(b3) * 1'000'000;
}

std::optional<std::uint32_t> total_span_for_half(std::uint32_t half_span_hz) {
    for (auto span : scope_spans) {
        if (span / 2 == half_span_hz) return span;
    }
    return std::nullopt;
}

ScopeAssembler::Result ScopeAssembler::add_waveform_frame(std::span<const std::uint8_t> frame) {
    Result result;
    const auto n = frame.size();
    if (n < 9) return result;
    const std::uint8_t division = frame[7];
    if (division == 0x01) {
        line_.clear();
        dropping_ = false;
        // Only centre modes (00 centre, 02 scroll-centre) carry a half span in the header.
        if (n >= 22 && (frame[9] == 0x00 || frame[9] == 0x02)) {
            result.span_hz = total_span_for_half(decode_half_span(frame[16], frame[17], frame[18]));
        }
    } else if (division >= 0x02 && division <= 0x11) {
        // Nine leading bytes and the closing FD are not points; the test keeps n = 9 from wrapping
        // below zero.
        const auto points = n >= 10 ? n - 10 : 0;
        if (!dropping_ && line_.size() + points > scope_line_limit) {
            line_.clear();
            dropping_ = true;
        }
        if (dropping_) {
            // Division 11 ends the drop, even if it caused the overflow.
            dropping_ = division != 0x11;
            return result;
        }
        if (points > 0) line_.insert(line_.end(), frame.begin() + 9, frame.end() - 1);
        // The finished line stays readable until the next division 01 clears it.
        result.line_complete = division == 0x11 && !line_.empty();
    }
    return result;
}

} // namespace kovarel
