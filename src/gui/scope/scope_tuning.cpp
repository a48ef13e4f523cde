#include "gui/scope/scope_tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kovarel {

std::string span_closed_text(std::uint32_t span_hz) {
    // span / 2000 kHz: whole kilohertz, then the thousandths that are not zero.
    std::string number = std::to_string(span_hz / 2000);
    std::uint32_t rest = span_hz % 2000; // in half hertz: 2000 of them make one kilohertz
    if (rest != 0) {
        std::string decimals;
        for (int digit = 0; digit < 4 && rest != 0; ++digit) {
            rest *= 10;
            decimals += static_cast<char>('0' + rest / 2000);
            rest %= 2000;
        }
        number += "." + decimals;
    }
    return "±" + number + " kHz";
}

std::int64_t frequency_quantum(std::uint32_t span_hz) {
    return span_hz <= 50'000 ? 100 : 1'000;
}

int cursor_decimals(std::uint32_t span_hz) {
    return span_hz <= 50'000 ? 4 : 3;
}

float pointer_fraction(float pointer_x, float left, float width) {
    if (!(width > 0.0f) || !std::isfinite(pointer_x)) return 0.5f;
    return std::clamp((pointer_x - left) / width, 0.0f, 1.0f);
}

std::uint64_t cursor_frequency(std::uint64_t centre_hz, std::uint32_t span_hz, float fraction,
                               const RadioModel& model) {
    if (!std::isfinite(fraction)) fraction = 0.5f;
    const double quantum = static_cast<double>(frequency_quantum(span_hz));
    const double hz = static_cast<double>(span_hz) * (static_cast<double>(fraction) - 0.5) +
                      static_cast<double>(centre_hz);
    const std::int64_t rounded = std::llround(hz / quantum) * static_cast<std::int64_t>(quantum);
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(
        rounded, static_cast<std::int64_t>(model.min_hz), static_cast<std::int64_t>(model.max_hz)));
}

std::string cursor_text(std::uint64_t frequency_hz, std::uint32_t span_hz) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f MHz", cursor_decimals(span_hz),
                  static_cast<double>(frequency_hz) / 1e6);
    return text;
}

} // namespace kovarel
