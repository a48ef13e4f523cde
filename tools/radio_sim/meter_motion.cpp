#include "radio_sim/meter_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kovarel {
namespace {

// A repeatable jitter in [-1, 1] that changes every 40 ms, the console's meter period.
double jitter(std::int64_t slot) {
    std::uint64_t x = static_cast<std::uint64_t>(slot) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return static_cast<double>(x % 2001) / 1000.0 - 1.0;
}

double wave(double seconds, double period) {
    return std::sin(2.0 * std::numbers::pi * seconds / period);
}

std::uint8_t clamp_level(double value, double low) {
    return static_cast<std::uint8_t>(std::clamp(value, low, 255.0));
}

} // namespace

MeterReadings meters_at(const RadioState& state, std::chrono::microseconds elapsed) {
    const double t = static_cast<double>(elapsed.count()) / 1e6;
    const double j = jitter(elapsed.count() / 40'000);
    MeterReadings m;
    if (!state.transmitting()) {
        // Band noise around S5 with slow fading and a little flutter; preamp lifts it,
        // the attenuator and a reduced RF gain lower it. 241 is S9+60 dB.
        double s = 70.0 + 35.0 * wave(t, 5.0) + 15.0 * wave(t, 0.9) + 8.0 * j;
        s += 12.0 * state.controls[Control::Preamp];
        if (state.controls[Control::Attenuator] != 0) s -= 30.0;
        s -= (255.0 - state.controls[Control::RfGain]) * 0.4;
        m[Meter::S] = static_cast<std::uint8_t>(std::clamp(s, 0.0, 241.0));
        m[Meter::SquelchOpen] = m[Meter::S] >= state.controls[Control::Squelch] ? 1 : 0;
        return m;
    }
    // Speech-like motion under PTT; every reading stays above zero.
    const double voice = 0.75 + 0.25 * wave(t, 0.6) * (0.5 + 0.5 * j);
    m[Meter::PowerOutput] = clamp_level(state.controls[Control::RfPower] * voice, 1.0);
    m[Meter::Swr] =
        clamp_level(30.0 + 4.0 * j + (state.controls[Control::Tuner] != 0 ? 0.0 : 10.0), 1.0);
    m[Meter::Alc] = clamp_level(60.0 * voice + 10.0 * j, 1.0);
    m[Meter::Compression] =
        clamp_level(state.controls[Control::CompLevel] * 0.5 * voice + 10.0 + 5.0 * j, 1.0);
    return m;
}

} // namespace kovarel
