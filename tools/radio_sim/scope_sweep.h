#pragma once
// The waveform frames of one scope sweep (27 00): division 01 carries the header, divisions
// 02..11 carry the amplitude points, as the IC-7300 family streams them over CI-V.
#include <chrono>
#include <cstdint>
#include <vector>

#include "comm/civ_frame.h"
#include "radio/radio_model.h"

namespace kovarel {

struct ScopeGeometry {
    std::uint8_t divisions;           // header division included
    std::uint16_t points;             // amplitude points per sweep
    std::uint8_t points_per_division; // the last division carries the remainder
};

// 50 points in divisions 02..10 and 25 in division 11.
inline constexpr ScopeGeometry scope_geometry{11, 475, 50};

// Highest amplitude the scope reports.
inline constexpr std::uint8_t scope_max_amplitude = 160;

// The IC-7100 has no spectrum scope; it refuses the 27 family.
bool model_has_scope(const RadioModel& model);

struct ScopeView {
    std::uint8_t mode = 0; // 00 centre, 01 fixed, 02 scroll-centre, 03 scroll-fixed
    std::uint64_t centre_hz = 14'074'000;
    std::uint32_t half_span_hz = 25'000;
};

// The amplitudes across the span: a noise floor and stations on the 1 kHz grid that fade in
// and out with time. Deterministic in its arguments.
std::vector<std::uint8_t> sweep_points(const ScopeView& view, std::chrono::microseconds elapsed);

// The whole frames of one sweep, from the transceiver to the controller.
std::vector<Bytes> build_sweep(std::uint8_t radio_address, const ScopeView& view,
                               std::chrono::microseconds elapsed);

} // namespace kovarel
