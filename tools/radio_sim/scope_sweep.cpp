#include "radio_sim/scope_sweep.h"

#include <algorithm>
#include <cmath>

namespace kovarel {
namespace {

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

std::uint8_t bcd_byte(unsigned value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10));
}

// Strength 0..1 of the station on the kHz slot `khz` at time t, or 0 when the slot is empty.
double station_strength(std::uint64_t khz, double t) {
    const std::uint64_t h = mix(khz);
    if (h % 9 != 0) return 0.0;
    const double base = 0.35 + static_cast<double>((h >> 8) % 65) / 100.0;
    const double period = 3.0 + static_cast<double>((h >> 16) % 7);
    const double phase = static_cast<double>((h >> 24) % 628) / 100.0;
    return base * (0.6 + 0.4 * std::sin(t * 6.283 / period + phase));
}

constexpr double station_half_width_hz = 1'400.0;

} // namespace

bool model_has_scope(const RadioModel& model) {
    return model.short_name != "IC-7100";
}

std::vector<std::uint8_t> sweep_points(const ScopeView& view, std::chrono::microseconds elapsed) {
    const double t = static_cast<double>(elapsed.count()) / 1e6;
    const std::uint64_t sweep = static_cast<std::uint64_t>(elapsed.count() / 1000);
    const double low = static_cast<double>(view.centre_hz) - view.half_span_hz;
    const double step = 2.0 * view.half_span_hz / scope_geometry.points;
    std::vector<std::uint8_t> points(scope_geometry.points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double f = low + (static_cast<double>(i) + 0.5) * step;
        double peak = 0.0;
        const auto first = static_cast<std::int64_t>((f - station_half_width_hz) / 1000.0);
        const auto last = static_cast<std::int64_t>((f + station_half_width_hz) / 1000.0) + 1;
        for (std::int64_t khz = std::max<std::int64_t>(first, 0); khz <= last; ++khz) {
            const double distance = std::abs(f - static_cast<double>(khz) * 1000.0);
            if (distance >= station_half_width_hz) continue;
            const double shape = 1.0 - distance / station_half_width_hz;
            peak = std::max(peak, station_strength(static_cast<std::uint64_t>(khz), t) * shape);
        }
        const double noise = 18.0 + static_cast<double>(mix(sweep * 4099 + i) % 14);
        const double value = noise + peak * (scope_max_amplitude - noise);
        points[i] = static_cast<std::uint8_t>(std::clamp(value, 0.0, double{scope_max_amplitude}));
    }
    return points;
}

std::vector<Bytes> build_sweep(std::uint8_t radio_address, const ScopeView& view,
                               std::chrono::microseconds elapsed) {
    const std::uint8_t last_division = bcd_byte(scope_geometry.divisions);
    std::vector<Bytes> frames;
    frames.reserve(scope_geometry.divisions);

    // Header: mode, then centre and half span (lower and upper edge in the fixed modes),
    // then the out-of-range flag.
    const bool fixed = view.mode == 0x01 || view.mode == 0x03;
    const std::uint64_t lower_edge =
        view.centre_hz > view.half_span_hz ? view.centre_hz - view.half_span_hz : 0;
    const std::uint64_t first_value = fixed ? lower_edge : view.centre_hz;
    const std::uint64_t second_value =
        fixed ? view.centre_hz + view.half_span_hz : view.half_span_hz;
    Bytes header{0x00, 0x01, last_division, view.mode};
    for (std::uint8_t b : encode_frequency(first_value))
        header.push_back(b);
    for (std::uint8_t b : encode_frequency(second_value))
        header.push_back(b);
    header.push_back(0x00);
    frames.push_back(build_frame(controller_address, radio_address, 0x27, 0x00, header));

    const auto points = sweep_points(view, elapsed);
    std::size_t next = 0;
    for (unsigned division = 2; division <= scope_geometry.divisions; ++division) {
        const std::size_t count =
            std::min<std::size_t>(scope_geometry.points_per_division, points.size() - next);
        Bytes data{0x00, bcd_byte(division), last_division};
        data.insert(data.end(), points.begin() + static_cast<std::ptrdiff_t>(next),
                    points.begin() + static_cast<std::ptrdiff_t>(next + count));
        next += count;
        frames.push_back(build_frame(controller_address, radio_address, 0x27, 0x00, data));
    }
    return frames;
}

} // namespace kovarel
