#pragma once
// A click on a DX-cluster spot: its frequency, with the mode its place in the band suggests.
#include <cstdint>

#include "comm/operating_mode.h"

namespace kovarel {

class ConsoleActions;
struct StationState;

struct SpotMode {
    OperatingMode mode = OperatingMode::Usb;
    bool data = false;
    friend bool operator==(const SpotMode&, const SpotMode&) = default;
};

// CW in the bands' telegraphy segments; USB with the data mode in their narrow-band digital
// segments; elsewhere voice: LSB below 10 MHz, USB above.
SpotMode spot_mode_at(std::uint64_t hz);

// The data flag first, then `tune_to`, so that `SetDataMode` carries it.
void tune_to_spot(StationState& station, ConsoleActions& console, std::uint64_t hz);

} // namespace kovarel
