/*
 * Answers what a region's amateur band plan says about a frequency or a range of them, and picks
 * the mode a spot tunes with. The data is three constant tables, one per region, whose order and
 * band limits are checked while compiling. Lookups go through band_plan to get a region's table,
 * then search it by upper edge. segment_at is the base of both segment_kind_at and mode_for_spot,
 * while segments_between runs its own search to return a run of rows. Nothing here changes at run
 * time, so calls may come in any order.
 */
#include "radio/iaru_band_plan.h"

#include <algorithm>
#include <array>

#include "radio/amateur_bands.h"

namespace kovarel {

namespace {

// Turns the kilohertz figures of the plans into whole hertz, the unit of every edge and lookup. It
// takes a double because the 60 m edges fall on half kilohertz: 5351.5 becomes 5351500.5 and is
// cut to 5351500.
constexpr std::uint64_t khz(double kilohertz) {
    // The cast drops the fraction, so the added half makes it round to the nearest hertz; without
    // it a product landing just under a whole number would lose one hertz. This holds for positive
    // values only.
    return static_cast<std::uint64_t>(kilohertz * 1000.0 + 0.5);
}

using enum SegmentKind;
// Short names that keep each row on one line. A row's region must match the table it stands in:
// the compile-time checks further down compare edges only and do not look at this field.
constexpr IaruRegion R1 = IaruRegion::One;
constexpr IaruRegion R2 = IaruRegion::Two;
constexpr IaruRegion R3 = IaruRegion::Three;
// Spells out the last field of a row, which would otherwise read as a bare true. Rows that leave
// it out get the field's default, false, and mode_for_spot then gives them a sideband instead of
// FM.
constexpr bool fm = true;

// IARU Region 1 HF band plan, edition effective 16 October 2020; 50, 144, 432 and 1296 MHz from
// the Region 1 VHF/UHF/microwave band plans of the VHF Managers Handbook (2020).
constexpr auto region_1 = std::to_array<BandSegment>({
    {R1, khz(1810), khz(1838), Cw, "CW"},
    {R1, khz(1838), khz(1840), NarrowDigital, "Modes étroits"},
    {R1, khz(1840), khz(1843), AllModes, "Tous modes, numérique"},
    {R1, khz(1843), khz(2000), Phone, "Tous modes, SSB"},

    {R1, khz(3500), khz(3570), Cw, "CW (3500-3510 priorité DX)"},
    {R1, khz(3570), khz(3600), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(3600), khz(3620), AllModes, "Tous modes, numérique"},
    {R1, khz(3620), khz(3800), Phone, "Tous modes, SSB (3775-3800 priorité DX)"},

    {R1, khz(5351.5), khz(5354), NarrowDigital, "CW, modes étroits"},
    {R1, khz(5354), khz(5366), Phone, "Tous modes, USB"},
    {R1, khz(5366), khz(5366.5), NarrowDigital, "Modes faibles très étroits"},

    {R1, khz(7000), khz(7040), Cw, "CW"},
    {R1, khz(7040), khz(7050), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(7050), khz(7060), AllModes, "Tous modes, numérique"},
    {R1, khz(7060), khz(7200), Phone, "Tous modes, SSB (7175-7200 priorité DX)"},

    {R1, khz(10100), khz(10130), Cw, "CW"},
    {R1, khz(10130), khz(10150), NarrowDigital, "Modes étroits, numérique"},

    {R1, khz(14000), khz(14070), Cw, "CW"},
    {R1, khz(14070), khz(14099), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(14099), khz(14101), Beacon, "Balises IBP"},
    {R1, khz(14101), khz(14112), AllModes, "Tous modes, numérique"},
    {R1, khz(14112), khz(14350), Phone, "Tous modes, SSB"},

    {R1, khz(18068), khz(18095), Cw, "CW"},
    {R1, khz(18095), khz(18109), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(18109), khz(18111), Beacon, "Balises IBP"},
    {R1, khz(18111), khz(18120), AllModes, "Tous modes, numérique"},
    {R1, khz(18120), khz(18168), Phone, "Tous modes, SSB"},

    {R1, khz(21000), khz(21070), Cw, "CW"},
    {R1, khz(21070), khz(21110), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(21110), khz(21120), AllModes, "Tous modes sauf SSB, numérique"},
    {R1, khz(21120), khz(21149), NarrowDigital, "Modes étroits"},
    {R1, khz(21149), khz(21151), Beacon, "Balises IBP"},
    {R1, khz(21151), khz(21450), Phone, "Tous modes, SSB"},

    {R1, khz(24890), khz(24915), Cw, "CW"},
    {R1, khz(24915), khz(24929), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(24929), khz(24931), Beacon, "Balises IBP"},
    {R1, khz(24931), khz(24940), AllModes, "Tous modes, numérique"},
    {R1, khz(24940), khz(24990), Phone, "Tous modes, SSB"},

    {R1, khz(28000), khz(28070), Cw, "CW"},
    {R1, khz(28070), khz(28190), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(28190), khz(28225), Beacon, "Balises (28199-28201 IBP)"},
    {R1, khz(28225), khz(29000), Phone, "Tous modes, SSB"},
    {R1, khz(29000), khz(29100), AllModes, "Tous modes (6 kHz)"},
    {R1, khz(29100), khz(29200), AllModes, "FM simplex", fm},
    {R1, khz(29200), khz(29300), AllModes, "Tous modes, numérique"},
    {R1, khz(29300), khz(29510), Satellite, "Satellites (descente)"},
    // 29 510-29 520 kHz: guard channel, no transmitting.
    {R1, khz(29520), khz(29700), AllModes, "FM relais et simplex", fm},

    {R1, khz(50000), khz(50100), Cw, "CW"},
    {R1, khz(50100), khz(50300), Phone, "SSB et CW (50100-50130 DX)"},
    {R1, khz(50300), khz(50400), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(50400), khz(50500), Beacon, "Balises"},
    {R1, khz(50500), khz(52000), AllModes, "Tous modes, FM, relais", fm},

    {R1, khz(144000), khz(144025), Satellite, "Satellites"},
    {R1, khz(144025), khz(144150), Cw, "CW, EME"},
    {R1, khz(144150), khz(144360), Phone, "SSB et CW"},
    {R1, khz(144360), khz(144400), NarrowDigital, "Modes étroits, numérique"},
    {R1, khz(144400), khz(144490), Beacon, "Balises"},
    {R1, khz(144500), khz(144794), AllModes, "Tous modes (SSTV, transpondeurs)"},
    {R1, khz(144794), khz(144990), AllModes, "FM numérique (APRS, paquets)", fm},
    {R1, khz(144990), khz(145806), AllModes, "FM relais et simplex", fm},
    {R1, khz(145806), khz(146000), Satellite, "Satellites"},

    {R1, khz(430000), khz(432000), AllModes, "Tous modes, FM, relais", fm},
    {R1, khz(432000), khz(432100), Cw, "CW, EME"},
    {R1, khz(432100), khz(432400), Phone, "SSB et CW"},
    {R1, khz(432400), khz(432490), Beacon, "Balises"},
    {R1, khz(432500), khz(432800), AllModes, "Tous modes (transpondeurs)"},
    {R1, khz(432800), khz(432990), Beacon, "Balises"},
    {R1, khz(432990), khz(434000), AllModes, "FM relais et simplex", fm},
    {R1, khz(434000), khz(435000), AllModes, "Tous modes (ATV, numérique)"},
    {R1, khz(435000), khz(438000), Satellite, "Satellites"},
    {R1, khz(438000), khz(440000), AllModes, "Tous modes (ATV, relais numériques)", fm},

    {R1, khz(1240000), khz(1260000), AllModes, "Tous modes (ATV, numérique)"},
    {R1, khz(1260000), khz(1270000), Satellite, "Satellites (montée)"},
    {R1, khz(1270000), khz(1296000), AllModes, "Tous modes"},
    {R1, khz(1296000), khz(1296150), Cw, "CW, EME"},
    {R1, khz(1296150), khz(1296800), Phone, "SSB et CW"},
    {R1, khz(1296800), khz(1296994), Beacon, "Balises"},
    {R1, khz(1296994), khz(1297500), AllModes, "FM relais et simplex", fm},
    {R1, khz(1297500), khz(1300000), AllModes, "Tous modes"},
});

// IARU Region 2 MF/HF band plan, edition effective 1 January 2008 (60 m as Regions 1 and 3 use
// it since WRC-15); 50, 144 and 432 MHz from the Region 2 VHF/UHF band plan.
constexpr auto region_2 = std::to_array<BandSegment>({
    {R2, khz(1800), khz(1810), NarrowDigital, "Numérique"},
    {R2, khz(1810), khz(1840), Cw, "CW (1830-1840 priorité DX)"},
    {R2, khz(1840), khz(1999), Phone, "Tous modes, SSB (1840-1850 priorité DX)"},
    {R2, khz(1999), khz(2000), Beacon, "Balises"},

    {R2, khz(3500), khz(3580), Cw, "CW (3500-3510 priorité DX)"},
    {R2, khz(3580), khz(3600), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(3600), khz(3625), AllModes, "Tous modes, numérique"},
    {R2, khz(3625), khz(4000), Phone, "Tous modes, SSB (3775-3800 priorité DX)"},

    {R2, khz(5351.5), khz(5354), NarrowDigital, "CW, modes étroits"},
    {R2, khz(5354), khz(5366), Phone, "Tous modes, USB"},
    {R2, khz(5366), khz(5366.5), NarrowDigital, "Modes faibles très étroits"},

    {R2, khz(7000), khz(7035), Cw, "CW (7000-7025 priorité DX)"},
    {R2, khz(7035), khz(7040), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(7040), khz(7043), AllModes, "Tous modes, numérique"},
    {R2, khz(7043), khz(7300), Phone, "Tous modes, SSB"},

    {R2, khz(10100), khz(10130), Cw, "CW"},
    {R2, khz(10130), khz(10150), NarrowDigital, "Modes étroits, numérique"},

    {R2, khz(14000), khz(14070), Cw, "CW"},
    {R2, khz(14070), khz(14099), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(14099), khz(14101), Beacon, "Balises IBP"},
    {R2, khz(14101), khz(14112), AllModes, "Tous modes, numérique"},
    {R2, khz(14112), khz(14350), Phone, "Tous modes, SSB"},

    {R2, khz(18068), khz(18095), Cw, "CW"},
    {R2, khz(18095), khz(18109), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(18109), khz(18111), Beacon, "Balises IBP"},
    {R2, khz(18111), khz(18120), AllModes, "Tous modes, numérique"},
    {R2, khz(18120), khz(18168), Phone, "Tous modes, SSB"},

    {R2, khz(21000), khz(21070), Cw, "CW"},
    {R2, khz(21070), khz(21110), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(21110), khz(21120), AllModes, "Tous modes sauf SSB, numérique"},
    {R2, khz(21120), khz(21149), NarrowDigital, "Modes étroits"},
    {R2, khz(21149), khz(21151), Beacon, "Balises IBP"},
    {R2, khz(21151), khz(21450), Phone, "Tous modes, SSB"},

    {R2, khz(24890), khz(24915), Cw, "CW"},
    {R2, khz(24915), khz(24929), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(24929), khz(24931), Beacon, "Balises IBP"},
    {R2, khz(24931), khz(24940), AllModes, "Tous modes, numérique"},
    {R2, khz(24940), khz(24990), Phone, "Tous modes, SSB"},

    {R2, khz(28000), khz(28070), Cw, "CW"},
    {R2, khz(28070), khz(28190), NarrowDigital, "Modes étroits, numérique"},
    {R2, khz(28190), khz(28225), Beacon, "Balises (28199-28201 IBP)"},
    {R2, khz(28225), khz(29000), Phone, "Tous modes, SSB"},
    {R2, khz(29000), khz(29300), AllModes, "Tous modes (large)"},
    {R2, khz(29300), khz(29510), Satellite, "Satellites (descente)"},
    // 29 510-29 520 kHz: guard channel, no transmitting.
    {R2, khz(29520), khz(29700), AllModes, "FM relais et simplex", fm},

    {R2, khz(50000), khz(50100), Cw, "CW, balises"},
    {R2, khz(50100), khz(50300), Phone, "SSB et CW (50100-50125 DX)"},
    {R2, khz(50300), khz(50600), AllModes, "Tous modes, signaux faibles"},
    {R2, khz(50600), khz(50800), NarrowDigital, "Numérique"},
    {R2, khz(50800), khz(51000), AllModes, "Télécommande"},
    {R2, khz(51000), khz(54000), AllModes, "FM relais et simplex", fm},

    {R2, khz(144000), khz(144100), Cw, "CW, EME"},
    {R2, khz(144100), khz(144275), Phone, "SSB et CW"},
    {R2, khz(144275), khz(144300), Beacon, "Balises"},
    {R2, khz(144300), khz(144500), Satellite, "Satellites"},
    {R2, khz(144500), khz(144600), AllModes, "Tous modes (transpondeurs)"},
    {R2, khz(144600), khz(145800), AllModes, "FM relais et simplex", fm},
    {R2, khz(145800), khz(146000), Satellite, "Satellites"},
    {R2, khz(146000), khz(148000), AllModes, "FM relais et simplex", fm},

    {R2, khz(430000), khz(432000), AllModes, "Tous modes (ATV, numérique)"},
    {R2, khz(432000), khz(432100), Cw, "CW, EME"},
    {R2, khz(432100), khz(432300), Phone, "SSB et CW"},
    {R2, khz(432300), khz(432400), Beacon, "Balises"},
    {R2, khz(432400), khz(433000), AllModes, "Tous modes"},
    {R2, khz(433000), khz(435000), AllModes, "FM, numérique", fm},
    {R2, khz(435000), khz(438000), Satellite, "Satellites"},
    {R2, khz(438000), khz(450000), AllModes, "FM relais, ATV", fm},
});

// IARU Region 3 band plan, interim edition of document R3-004 (3 September 2019); 40 m ends at
// 7 200 kHz, the top of the Region 3 allocation.
constexpr auto region_3 = std::to_array<BandSegment>({
    {R3, khz(1800), khz(1830), Cw, "CW"},
    {R3, khz(1830), khz(1840), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(1840), khz(2000), Phone, "Tous modes, SSB"},

    {R3, khz(3500), khz(3570), Cw, "CW (3500-3510 priorité DX)"},
    {R3, khz(3570), khz(3600), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(3600), khz(3900), Phone, "Tous modes, SSB"},

    {R3, khz(5351.5), khz(5354), NarrowDigital, "CW, modes étroits"},
    {R3, khz(5354), khz(5366), Phone, "Tous modes, USB"},
    {R3, khz(5366), khz(5366.5), NarrowDigital, "Modes faibles très étroits"},

    {R3, khz(7000), khz(7040), Cw, "CW (7000-7025 priorité DX)"},
    {R3, khz(7040), khz(7060), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(7060), khz(7200), Phone, "Tous modes, SSB"},

    {R3, khz(10100), khz(10130), Cw, "CW"},
    {R3, khz(10130), khz(10150), NarrowDigital, "Modes étroits, numérique"},

    {R3, khz(14000), khz(14070), Cw, "CW"},
    {R3, khz(14070), khz(14099), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(14099), khz(14101), Beacon, "Balises IBP"},
    {R3, khz(14101), khz(14112), AllModes, "Tous modes, numérique"},
    {R3, khz(14112), khz(14350), Phone, "Tous modes, SSB"},

    {R3, khz(18068), khz(18095), Cw, "CW"},
    {R3, khz(18095), khz(18109), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(18109), khz(18111), Beacon, "Balises IBP"},
    {R3, khz(18111), khz(18120), AllModes, "Tous modes, numérique"},
    {R3, khz(18120), khz(18168), Phone, "Tous modes, SSB"},

    {R3, khz(21000), khz(21070), Cw, "CW"},
    {R3, khz(21070), khz(21125), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(21125), khz(21149), AllModes, "Tous modes, numérique"},
    {R3, khz(21149), khz(21151), Beacon, "Balises IBP"},
    {R3, khz(21151), khz(21450), Phone, "Tous modes, SSB"},

    {R3, khz(24890), khz(24915), Cw, "CW"},
    {R3, khz(24915), khz(24929), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(24929), khz(24931), Beacon, "Balises IBP"},
    {R3, khz(24931), khz(24940), AllModes, "Tous modes, numérique"},
    {R3, khz(24940), khz(24990), Phone, "Tous modes, SSB"},

    {R3, khz(28000), khz(28070), Cw, "CW"},
    {R3, khz(28070), khz(28190), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(28190), khz(28225), Beacon, "Balises (28199-28201 IBP)"},
    {R3, khz(28225), khz(29000), Phone, "Tous modes, SSB"},
    {R3, khz(29000), khz(29300), AllModes, "Tous modes (large)"},
    {R3, khz(29300), khz(29510), Satellite, "Satellites (descente)"},
    // 29 510-29 520 kHz: guard channel, no transmitting.
    {R3, khz(29520), khz(29700), AllModes, "FM relais et simplex", fm},

    {R3, khz(50000), khz(50100), Cw, "CW, balises"},
    {R3, khz(50100), khz(50300), Phone, "SSB et CW"},
    {R3, khz(50300), khz(50500), NarrowDigital, "Modes étroits, numérique"},
    {R3, khz(50500), khz(54000), AllModes, "Tous modes, FM, relais", fm},

    {R3, khz(144000), khz(144150), Cw, "CW, EME"},
    {R3, khz(144150), khz(144400), Phone, "SSB et CW"},
    {R3, khz(144400), khz(144500), Beacon, "Balises"},
    {R3, khz(144500), khz(145800), AllModes, "FM relais et simplex", fm},
    {R3, khz(145800), khz(146000), Satellite, "Satellites"},
    {R3, khz(146000), khz(148000), AllModes, "FM relais et simplex", fm},

    {R3, khz(430000), khz(432000), AllModes, "FM relais et simplex", fm},
    {R3, khz(432000), khz(432100), Cw, "CW, EME"},
    {R3, khz(432100), khz(432400), Phone, "SSB et CW"},
    {R3, khz(432400), khz(432500), Beacon, "Balises"},
    {R3, khz(432500), khz(435000), AllModes, "FM relais et simplex", fm},
    {R3, khz(435000), khz(438000), Satellite, "Satellites"},
    {R3, khz(438000), khz(440000), AllModes, "FM relais, ATV", fm},
});

// Every table is sorted and free of overlaps, as the lookups' binary searches need.
constexpr bool well_ordered(std::span<const BandSegment> rows) {
    // Neighbours are compared in pairs, which is enough: if each row starts at or after the end of
    // the one before, no two rows anywhere overlap, and the upper edges rise along with the lower
    // ones. That second point matters, as the searches compare upper edges.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An empty or reversed segment would break the rising order of upper edges.
        if (rows[i].from_hz >= rows[i].to_hz) return false;
        // Strictly less, so a shared edge passes: one row may end at 14070 kHz and the next start
        // there. Gaps pass too, such as 144490 to 144500 kHz in Region 1.
        if (i > 0 && rows[i].from_hz < rows[i - 1].to_hz) return false;
    }
    return true;
}
// A row put in the wrong place stops the build here instead of making a lookup miss segments at
// run time.
static_assert(well_ordered(region_1) && well_ordered(region_2) && well_ordered(region_3));

// Every segment lies inside one band of the band table, both its edges in the same band.
constexpr bool inside_amateur_bands(std::span<const BandSegment> rows) {
    // The band is found from the lower edge, then asked whether it holds the upper one. A segment
    // running from one band into another fails, and so does one whose lower edge is in no band.
    for (const BandSegment& segment : rows) {
        const auto band = amateur_band_at(segment.from_hz);
        // The missing band is tested first, since the second half reads through it. The band must
        // count its own top edge as inside, or the last segment of each band would fail.
        if (!band || !band->holds(segment.to_hz)) return false;
    }
    return true;
}
// One band table serves all three regions, as the band lookup takes no region. Each band there
// must therefore reach the widest limits used here: 40 m has to hold 7300 kHz for Region 2
// although Regions 1 and 3 stop at 7200.
static_assert(inside_amateur_bands(region_1) && inside_amateur_bands(region_2) &&
              inside_amateur_bands(region_3));

// In hertz. The comparison is strict, so exactly 10 MHz already counts as the upper side and gives
// USB.
constexpr std::uint64_t sideband_turn = 10'000'000;

// The band's voice sideband; outside every band, LSB below 10 MHz and USB above.
OperatingMode voice_sideband(std::uint64_t hz) {
    // The band's own entry comes before the 10 MHz rule, because 60 m lies below 10 MHz and yet
    // uses USB.
    if (const auto band = amateur_band_at(hz)) return band->voice;
    return hz < sideband_turn ? OperatingMode::Lsb : OperatingMode::Usb;
}

// "14 000", "5 351,5": kilohertz grouped by thousands, a decimal comma for the half kilohertz.
std::string kilohertz_text(std::uint64_t hz) {
    // Whole kilohertz, the remainder dropped here and handled below: 5351500 Hz gives 5351 and
    // leaves 500.
    const std::uint64_t whole = hz / 1000;
    std::string digits = std::to_string(whole);
    // Works from the right end so that an insertion never shifts the places still to come: 1296000
    // gets a separator at 4, then at 1, giving "1 296 000". The index is signed because it drops
    // to zero or below to end the loop; an unsigned one would wrap round for numbers under three
    // digits.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    const std::uint64_t rest = hz % 1000;
    // Leaves before the fraction is built, so whole kilohertz show no comma, and the trimming loop
    // below can count on a digit other than zero.
    if (rest == 0) return digits;
    std::string fraction = std::to_string(rest);
    // Puts back the leading zeros that to_string leaves out: a remainder of 50 Hz must read "050",
    // then ",05", and not ",5". The remainder is under 1000, so it has at most three digits and
    // the count cannot go below zero.
    fraction.insert(0, 3 - fraction.size(), '0');
    // Trims "500" to "5". It stops before the string runs empty because the remainder is not zero.
    while (fraction.back() == '0')
        fraction.pop_back();
    // For 5351500 Hz this joins "5 351" and "5" into "5 351,5".
    return digits + "," + fraction;
}

} // namespace

// Compares numbers instead of casting, so whatever a setting holds, zero and negatives included,
// the result is one of the three named regions.
IaruRegion iaru_region_from_number(int number) {
    if (number == 2) return IaruRegion::Two;
    if (number == 3) return IaruRegion::Three;
    return IaruRegion::One;
}

// The labels are the segment kinds, brought in by the using declaration above, so Cw here is not
// the operating mode of the same name. The views point at string literals and stay valid for the
// whole run.
std::string_view segment_kind_name(SegmentKind kind) {
    switch (kind) {
    case Cw:
        return "CW";
    case NarrowDigital:
        return "Numérique étroit";
    case AllModes:
        return "Tous modes";
    case Phone:
        return "Phonie (SSB)";
    case Beacon:
        return "Balises";
    case Satellite:
        return "Satellites";
    case OutOfBand:
        return "Hors bande";
    }
    // Reached only by a value that is none of the named kinds. Having no default label lets a
    // compiler that warns about unhandled enumerators point at a kind added later.
    return "Hors bande";
}

// Returns a view of a constant table, not a copy: it costs nothing to call and stays valid for the
// whole run, and so do the sub-spans cut from it.
std::span<const BandSegment> band_plan(IaruRegion region) {
    switch (region) {
    case IaruRegion::Two:
        return region_2;
    case IaruRegion::Three:
        return region_3;
    case IaruRegion::One:
        break;
    }
    // Region 1 is also the answer for a value outside the enumeration, so callers always get a
    // table with rows in it.
    return region_1;
}

// Searches by upper edge, which gives a shared edge to the segment that starts there: at 14070 kHz
// in Region 1 the CW row ends and is passed over, and the 14070-14099 row is found. The result is
// a copy of the row, empty when nothing holds the frequency.
std::optional<BandSegment> segment_at(IaruRegion region, std::uint64_t hz) {
    const std::span<const BandSegment> rows = band_plan(region);
    // The first segment whose upper edge lies above the frequency.
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), hz,
                         [](std::uint64_t f, const BandSegment& s) { return f < s.to_hz; });
    // The search looked at upper edges only, so the row found may start above the frequency. At
    // 29515 kHz it finds the row starting at 29520, which this test turns down.
    if (after != rows.end() && after->from_hz <= hz) return *after;
    // A band's top edge: the segment before ends exactly here and nothing starts here.
    if (after != rows.begin()) {
        // Safe to step back, as the search did not stop at the first row. At 14350 kHz the row
        // found is the one starting at 18068, and the one before it is 14112-14350.
        const BandSegment& before = *(after - 1);
        // The end test must come first, since the end cannot be read. It is met at 1300000 kHz in
        // Region 1, the top of the last row, where the search finds no higher upper edge.
        if (before.to_hz == hz && (after == rows.end() || after->from_hz != hz)) return before;
    }
    return std::nullopt;
}

// No row carries OutOfBand, so that answer means segment_at found nothing.
SegmentKind segment_kind_at(IaruRegion region, std::uint64_t hz) {
    const auto segment = segment_at(region, hz);
    return segment ? segment->kind : OutOfBand;
}

// The result is a run of neighbouring rows in the region's table, so nothing is copied. From 14070
// to 14100 kHz in Region 1 it holds two rows, 14070-14099 and 14099-14101.
std::span<const BandSegment> segments_between(IaruRegion region, std::uint64_t lowest_hz,
                                              std::uint64_t highest_hz) {
    const std::span<const BandSegment> rows = band_plan(region);
    // A reversed range gives an empty span. Equal bounds are allowed and ask about a single
    // frequency.
    if (highest_hz < lowest_hz) return {};
    const auto first =
        std::upper_bound(rows.begin(), rows.end(), lowest_hz,
                         [](std::uint64_t f, const BandSegment& s) { return f < s.to_hz; });
    // Walks on from the first row instead of searching again, so the cost grows with the number of
    // rows returned. The bound is inclusive: a segment starting exactly at highest_hz is part of
    // the result.
    auto last = first;
    while (last != rows.end() && last->from_hz <= highest_hz)
        ++last;
    // The end is one past the last row taken. When the first row already starts above the range,
    // both ends are equal and the span is empty.
    return {first, last};
}

// The kind of segment decides first, and the FM flag counts only for the kinds that leave the
// switch. In Region 1, 14074 kHz gives USB with data, 145500 kHz gives FM, and 14200 kHz gives the
// voice sideband of 20 m.
SpotMode mode_for_spot(IaruRegion region, std::uint64_t hz) {
    const auto segment = segment_at(region, hz);
    // Must come before the switch, which reads the segment. The voice sideband still has an answer
    // here, so a spot that no row holds gets a usable mode.
    if (!segment) return {voice_sideband(hz), false};
    switch (segment->kind) {
    case Cw:
    case Beacon:
        return {OperatingMode::Cw, false};
    case NarrowDigital:
        // The only case that asks for the data mode. The sideband is fixed to USB, even on bands
        // whose voice is LSB.
        return {OperatingMode::Usb, true};
    case Satellite:
        return {OperatingMode::Usb, false};
    case Phone:
    case AllModes:
    case OutOfBand:
        // These kinds share the voice rule below the switch. OutOfBand is listed to keep the
        // switch complete.
        break;
    }
    // Tested before the sideband, since an FM channel lies in a band that has a voice sideband
    // too.
    if (segment->fm) return {OperatingMode::Fm, false};
    return {voice_sideband(hz), false};
}

// Shows the general name of the kind, not the row's own label. The name is turned into a string
// first because a string and a string view do not join with a plus. The row 5351.5-5354 gives
// "Segment Numérique étroit 5 351,5–5 354 kHz".
std::string segment_tooltip(const BandSegment& segment) {
    return "Segment " + std::string(segment_kind_name(segment.kind)) + " " +
           kilohertz_text(segment.from_hz) + "–" + kilohertz_text(segment.to_hz) + " kHz";
}

} // namespace kovarel
