#pragma once
// How the station windows tune the transceiver: a band button or a broadcast (`tune_to`) and a
// memory (`recall_memory`).
#include <cstdint>

#include "database/station_records.h"
#include "gui/app/link_status.h" // transceiver_on_line
#include "radio/iaru_band_plan.h"
#include "radio/operating_mode.h"

namespace kovarel {

class ConsoleActions;
struct StationState;

// The dial to a requested frequency, clamped to the model's range: stored in the current and
// active VFO's frequency, the operator action recorded and the station lists refreshed. A
// clamped value equal to the current frequency changes nothing. Sends nothing: the frame's
// frequency throttle does.
void set_dial_frequency(StationState& station, ConsoleActions& console, std::uint64_t requested_hz);

// A band button or a broadcast: the dial (clamped), the mode on the current and active VFO; the
// dial goes out through the frequency throttle at once (`send_dial_now`), then, on line,
// `SetMode` and `SetDataMode`, even when the frequency did not change.
void tune_to(StationState& station, ConsoleActions& console, std::uint64_t hz, OperatingMode mode);

// A spot's frequency with `mode_for_spot` of the chosen region: the data flag first, then
// `tune_to`, so `SetDataMode` carries it.
void tune_to_spot(StationState& station, ConsoleActions& console, IaruRegion region,
                  std::uint64_t hz);

// A memory: its frequency unclamped, its mode, data flag, filter and preamplifier become the
// current and active VFO's; the dial goes out through the frequency throttle at once, then, on
// line, `SetMode`, `SetDataMode`, the preamp's `SetControl`.
void recall_memory(StationState& station, ConsoleActions& console, const MemoryRecord& memory);

} // namespace kovarel
