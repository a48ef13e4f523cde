#include "gui/station/spot_tuning.h"

#include <algorithm>
#include <array>

#include "gui/app/console_actions.h"
#include "gui/station/station_tuning.h"

namespace kovarel {

namespace {

enum class SpotSegment : std::uint8_t { Cw, Digital };

struct SpotRange {
    std::uint64_t from_hz; // held
    std::uint64_t to_hz;   // not held
    SpotSegment segment;
};

// The telegraphy and narrow-band digital segments of the HF bands and 6 m, as the IARU Region 1
// plan draws them (the other regions' CW segments start at the same edges).
constexpr std::array<SpotRange, 20> ranges{{
    {1'810'000, 1'838'000, SpotSegment::Cw},   {1'838'000, 1'843'000, SpotSegment::Digital},
    {3'500'000, 3'570'000, SpotSegment::Cw},   {3'570'000, 3'600'000, SpotSegment::Digital},
    {7'000'000, 7'040'000, SpotSegment::Cw},   {7'040'000, 7'050'000, SpotSegment::Digital},
    {10'100'000, 10'130'000, SpotSegment::Cw}, {10'130'000, 10'150'000, SpotSegment::Digital},
    {14'000'000, 14'070'000, SpotSegment::Cw}, {14'070'000, 14'099'000, SpotSegment::Digital},
    {18'068'000, 18'095'000, SpotSegment::Cw}, {18'095'000, 18'109'000, SpotSegment::Digital},
    {21'000'000, 21'070'000, SpotSegment::Cw}, {21'070'000, 21'149'000, SpotSegment::Digital},
    {24'890'000, 24'915'000, SpotSegment::Cw}, {24'915'000, 24'929'000, SpotSegment::Digital},
    {28'000'000, 28'070'000, SpotSegment::Cw}, {28'070'000, 28'190'000, SpotSegment::Digital},
    {50'000'000, 50'100'000, SpotSegment::Cw}, {50'300'000, 50'400'000, SpotSegment::Digital},
}};

} // namespace

SpotMode spot_mode_at(std::uint64_t hz) {
    const auto found = std::find_if(ranges.begin(), ranges.end(), [hz](const SpotRange& r) {
        return hz >= r.from_hz && hz < r.to_hz;
    });
    if (found != ranges.end())
        return found->segment == SpotSegment::Cw ? SpotMode{OperatingMode::Cw, false}
                                                 : SpotMode{OperatingMode::Usb, true};
    return {hz < 10'000'000 ? OperatingMode::Lsb : OperatingMode::Usb, false};
}

void tune_to_spot(StationState& station, ConsoleActions& console, std::uint64_t hz) {
    const SpotMode spot = spot_mode_at(hz);
    RadioStatus& radio = console.radio_status();
    radio.data_mode = spot.data;
    radio.active_vfo().data_mode = spot.data;
    tune_to(station, console, hz, spot.mode);
}

} // namespace kovarel
