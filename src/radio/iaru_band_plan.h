#pragma once
// The IARU band plans of Regions 1, 2 and 3 as data: one row per segment of every amateur band
// the five models tune, 160 m to 70 cm (23 cm in Region 1), and the mode a click on a spot
// takes from the segment it falls in.
//
// A segment holds its lower edge and not its upper one, as the plans write neighbouring
// segments with a shared edge ("14000-14070", "14070-14099"); the top edge of a band is held by
// its last segment, as the allocation includes it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "radio/operating_mode.h"

namespace kovarel {

enum class IaruRegion : std::uint8_t { One = 1, Two = 2, Three = 3 };

// The region chosen by the setting's value 1..3; anything else is Region 1.
IaruRegion iaru_region_from_number(int number);

enum class SegmentKind : std::uint8_t {
    Cw,            // telegraphy only
    NarrowDigital, // narrow-band modes and digimodes (up to 500 Hz)
    AllModes,      // every mode, no main use (wide digital, FM, AM, image)
    Phone,         // every mode, telephony (SSB) the main use
    Beacon,        // propagation beacons: no transmitting
    Satellite,     // the amateur-satellite service
    OutOfBand,     // no segment: outside every band
};

// "CW", "Numérique étroit", "Tous modes", "Phonie (SSB)", "Balises", "Satellites", "Hors bande".
std::string_view segment_kind_name(SegmentKind kind);

struct BandSegment {
    IaruRegion region;
    std::uint64_t from_hz; // held
    std::uint64_t to_hz;   // not held, except as the top edge of a band
    SegmentKind kind;
    std::string_view label; // what the plan says the segment is for, in French
    bool fm = false;        // FM channels (simplex, repeaters): a voice spot there is FM
};

// Every segment of a region, lowest first; segments never overlap.
std::span<const BandSegment> band_plan(IaruRegion region);

// The segment holding a frequency, none outside every band.
std::optional<BandSegment> segment_at(IaruRegion region, std::uint64_t hz);
SegmentKind segment_kind_at(IaruRegion region, std::uint64_t hz);

// The segments that share some of [lowest_hz, highest_hz], lowest first.
std::span<const BandSegment> segments_between(IaruRegion region, std::uint64_t lowest_hz,
                                              std::uint64_t highest_hz);

// The mode a click on a DX-cluster spot tunes with.
struct SpotMode {
    OperatingMode mode = OperatingMode::Usb;
    bool data = false;
    friend bool operator==(const SpotMode&, const SpotMode&) = default;
};

// CW and beacon segments: CW. Narrow-band digital: USB with the data mode. Phone and all-mode
// segments: LSB below 10 MHz and USB above, except on 60 m where voice is USB everywhere; FM on
// FM channels. Satellite: USB. Outside every band: the sideband rule.
SpotMode mode_for_spot(IaruRegion region, std::uint64_t hz);

// The strip's tooltip: "Segment CW 14 000–14 070 kHz".
std::string segment_tooltip(const BandSegment& segment);

} // namespace kovarel
