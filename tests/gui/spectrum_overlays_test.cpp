// The spectrum's overlays without a window: the band plans as a table of frequencies, the
// placing of the markers' labels, and the span's schedule read on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "gui/scope/span_schedule_query.h"
#include "gui/scope/spectrum_markers.h"
#include "radio/iaru_band_plan.h"

namespace kovarel {
namespace {

using enum SegmentKind;
constexpr IaruRegion R1 = IaruRegion::One;
constexpr IaruRegion R2 = IaruRegion::Two;
constexpr IaruRegion R3 = IaruRegion::Three;

// ---- Band plans ----

TEST(IaruBandPlan, FrequenciesFallInTheirRegionsSegmentsWithLowerEdgesHeld) {
    const struct {
        IaruRegion region;
        std::uint64_t hz;
        SegmentKind kind;
    } cases[] = {
        // 20 m, the same in the three regions: each segment holds its lower edge only.
        {R1, 13'999'999, OutOfBand},
        {R1, 14'000'000, Cw},
        {R1, 14'069'999, Cw},
        {R1, 14'070'000, NarrowDigital},
        {R1, 14'074'000, NarrowDigital},
        {R1, 14'099'000, Beacon},
        {R1, 14'100'000, Beacon},
        {R1, 14'101'000, AllModes},
        {R1, 14'112'000, Phone},
        {R1, 14'350'000, Phone}, // the band's top edge belongs to the band
        {R1, 14'350'001, OutOfBand},
        {R2, 14'070'000, NarrowDigital},
        {R3, 14'100'000, Beacon},
        // 160 m: Region 1 starts at 1 810 kHz, Region 2 at 1 800 kHz with a digital segment.
        {R1, 1'805'000, OutOfBand},
        {R2, 1'805'000, NarrowDigital},
        {R3, 1'805'000, Cw},
        {R1, 1'838'500, NarrowDigital},
        {R2, 1'999'500, Beacon},
        {R1, 2'000'000, Phone},
        // 80 m: Region 1 ends at 3 800 kHz, Region 2 at 4 000 kHz.
        {R1, 3'573'000, NarrowDigital},
        {R1, 3'610'000, AllModes},
        {R1, 3'700'000, Phone},
        {R1, 3'850'000, OutOfBand},
        {R2, 3'850'000, Phone},
        {R2, 3'590'000, NarrowDigital},
        // 60 m, half-kilohertz edges.
        {R1, 5'351'499, OutOfBand},
        {R1, 5'351'500, NarrowDigital},
        {R1, 5'360'000, Phone},
        {R1, 5'366'200, NarrowDigital},
        {R1, 5'366'500, NarrowDigital},
        {R1, 5'366'501, OutOfBand},
        // 40 m: 7 100-7 200 kHz is the Region 1 and 3 top; 7 250 kHz only in Region 2.
        {R1, 7'040'000, NarrowDigital},
        {R2, 7'040'000, AllModes},
        {R1, 7'074'000, Phone},
        {R1, 7'200'000, Phone},
        {R1, 7'250'000, OutOfBand},
        {R2, 7'250'000, Phone},
        {R3, 7'250'000, OutOfBand},
        // 10 m: beacons, satellites, the guard channel left uncoloured, FM at the top.
        {R1, 28'200'000, Beacon},
        {R1, 29'400'000, Satellite},
        {R1, 29'515'000, OutOfBand},
        {R1, 29'600'000, AllModes},
        // Between the bands and above them.
        {R1, 10'000'000, OutOfBand},
        {R2, 27'185'000, OutOfBand},
        {R3, 100'000'000, OutOfBand},
        {R1, 0, OutOfBand},
        // V/UHF.
        {R1, 50'450'000, Beacon},
        {R1, 144'050'000, Cw},
        {R1, 144'300'000, Phone},
        {R1, 145'500'000, AllModes},
        {R1, 145'900'000, Satellite},
        {R1, 146'500'000, OutOfBand},
        {R2, 146'520'000, AllModes},
        {R2, 144'200'000, Phone},
        {R1, 432'200'000, Phone},
        {R1, 436'000'000, Satellite},
        {R2, 446'000'000, AllModes},
        {R3, 446'000'000, OutOfBand},
        {R1, 1'296'200'000, Phone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(segment_kind_at(c.region, c.hz), c.kind)
            << "region " << static_cast<int>(c.region) << " at " << c.hz << " Hz";
}

TEST(IaruBandPlan, EveryBandTheRadiosTuneHasSegmentsInEveryRegion) {
    const std::uint64_t band_middles[] = {
        1'900'000,  3'550'000,  5'360'000,  7'050'000,  10'120'000,  14'200'000, 18'100'000,
        21'200'000, 24'950'000, 28'500'000, 50'200'000, 144'200'000, 432'200'000};
    for (const IaruRegion region : {R1, R2, R3}) {
        for (const std::uint64_t hz : band_middles)
            EXPECT_NE(segment_kind_at(region, hz), OutOfBand)
                << "region " << static_cast<int>(region) << " at " << hz;
        for (const BandSegment& segment : band_plan(region)) {
            EXPECT_EQ(segment.region, region);
            EXPECT_NE(segment.kind, OutOfBand) << segment.label;
            EXPECT_FALSE(segment.label.empty());
        }
    }
}

TEST(IaruBandPlan, SegmentsBetweenTheSpanEdgesAreTheOnesTheStripColours) {
    const auto shown = segments_between(R1, 14'050'000, 14'105'000);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, Cw);
    EXPECT_EQ(shown[1].kind, NarrowDigital);
    EXPECT_EQ(shown[2].kind, Beacon);
    EXPECT_EQ(shown[3].kind, AllModes);
    EXPECT_TRUE(segments_between(R1, 10'200'000, 13'900'000).empty());
    EXPECT_TRUE(segments_between(R1, 14'070'000, 14'000'000).empty()) << "reversed span";
    const auto edge = segments_between(R1, 13'975'000, 14'025'000);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].from_hz, 14'000'000u);
}

TEST(IaruBandPlan, SpotModeFollowsTheSegment) {
    const struct {
        IaruRegion region;
        std::uint64_t hz;
        SpotMode mode;
    } cases[] = {
        {R1, 14'025'000, {OperatingMode::Cw, false}},
        {R1, 14'074'000, {OperatingMode::Usb, true}},
        {R1, 7'045'000, {OperatingMode::Usb, true}},
        {R1, 14'100'000, {OperatingMode::Cw, false}},  // beacons
        {R1, 14'195'000, {OperatingMode::Usb, false}}, // phone above 10 MHz
        {R1, 7'150'000, {OperatingMode::Lsb, false}},  // phone below 10 MHz
        {R1, 3'700'000, {OperatingMode::Lsb, false}},
        {R1, 1'900'000, {OperatingMode::Lsb, false}},
        {R1, 5'360'000, {OperatingMode::Usb, false}}, // 60 m voice is USB
        {R1, 29'600'000, {OperatingMode::Fm, false}},
        {R1, 145'500'000, {OperatingMode::Fm, false}},
        {R1, 29'400'000, {OperatingMode::Usb, false}}, // satellites
        {R2, 7'250'000, {OperatingMode::Lsb, false}},
        {R3, 7'250'000, {OperatingMode::Lsb, false}}, // out of band: the sideband rule
        {R1, 10'000'000, {OperatingMode::Usb, false}},
        {R1, 9'999'999, {OperatingMode::Lsb, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mode_for_spot(c.region, c.hz), c.mode)
            << "region " << static_cast<int>(c.region) << " at " << c.hz << " Hz";
}

// Outside a region's segments but inside a band of the band table, a spot takes the band's
// voice sideband: 60 m runs 5250-5450 kHz in the table and Region 1 plans only 5351.5-5366.5.
TEST(IaruBandPlan, SpotOutsideTheSegmentsTakesTheVoiceOfItsBand) {
    const struct {
        std::uint64_t hz;
        OperatingMode mode;
    } cases[] = {
        {5'249'999, OperatingMode::Lsb}, // below 60 m: the sideband rule
        {5'250'000, OperatingMode::Usb}, // its lower edge
        {5'300'000, OperatingMode::Usb}, // unplanned in Region 1
        {5'450'000, OperatingMode::Usb}, // its upper edge
        {5'450'001, OperatingMode::Lsb}, // above 60 m
        {136'000, OperatingMode::Lsb},   // 2200 m, planned nowhere here
        {3'900'000, OperatingMode::Lsb}, // 80 m above Region 1's plan
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(segment_at(R1, c.hz)) << c.hz;
        EXPECT_EQ(mode_for_spot(R1, c.hz), (SpotMode{c.mode, false})) << c.hz << " Hz";
    }
}

TEST(IaruBandPlan, TooltipNamesTheSegmentAndItsEdgesInKilohertz) {
    EXPECT_EQ(segment_tooltip(*segment_at(R1, 14'010'000)), "Segment CW 14 000–14 070 kHz");
    EXPECT_EQ(segment_tooltip(*segment_at(R1, 5'352'000)),
              "Segment Numérique étroit 5 351,5–5 354 kHz");
    EXPECT_EQ(segment_tooltip(*segment_at(R1, 432'200'000)),
              "Segment Phonie (SSB) 432 100–432 400 kHz");
}

TEST(IaruBandPlan, RegionSettingOutsideOneToThreeIsRegionOne) {
    EXPECT_EQ(iaru_region_from_number(1), R1);
    EXPECT_EQ(iaru_region_from_number(2), R2);
    EXPECT_EQ(iaru_region_from_number(3), R3);
    EXPECT_EQ(iaru_region_from_number(0), R1);
    EXPECT_EQ(iaru_region_from_number(4), R1);
}

// ---- Marker labels ----

// Every character is 6 points wide.
float six_per_character(std::string_view text) {
    return 6.0f * static_cast<float>(text.size());
}

// A 500-point plot over 14 000-14 050 kHz: 10 points per kilohertz. Labels take their text plus
// 2 points each side and keep 3 points apart.
MarkerArea plot_area() {
    return {.left = 100.0f,
            .width = 500.0f,
            .top = 20.0f,
            .lowest_hz = 14'000'000,
            .highest_hz = 14'050'000,
            .label_height = 12.0f,
            .padding = 2.0f,
            .gap = 3.0f};
}

SpectrumMarker at(std::uint64_t khz, std::string label, MarkerKind kind = MarkerKind::Memory) {
    return {khz * 1000, std::move(label), kind, 0, 1.0f};
}

struct LayoutCase {
    const char* name;
    std::vector<SpectrumMarker> markers;
    std::optional<MarkerBox> cursor;
    std::vector<std::optional<float>> label_lefts; // per placed marker; none: hidden
    std::size_t hidden;
    std::string more;
    std::optional<float> more_left;
};

TEST(MarkerLayout, LabelsNeverOverlapNorCoverTheCursorText) {
    const MarkerBox cursor_at_centre{340.0f, 26.0f, 420.0f, 38.0f};
    const std::vector<LayoutCase> cases{
        {"apart: each centred on its tick",
         {at(14'010, "AAAA"), at(14'030, "BB")},
         std::nullopt,
         {200.0f - 14.0f, 400.0f - 8.0f},
         0,
         "",
         std::nullopt},
        {"the second would overlap the first: hidden, counted at the right end",
         {at(14'010, "AAAA"), at(14'011, "BBBB"), at(14'040, "CC")},
         std::nullopt,
         {186.0f, std::nullopt, 500.0f - 8.0f},
         1,
         "+1",
         600.0f - 16.0f},
        {"a neighbour too close for centring: the label stands beside its tick",
         {at(14'010, "AAAA"), at(14'012, "BB")}, // centred 212..228 would touch 186..214
         std::nullopt,
         {186.0f, 220.0f},
         0,
         "",
         std::nullopt},
        {"blocked on both sides and centred: hidden",
         {at(14'010, "AAAA"), at(14'014, "CCCC"), at(14'012, "BB")},
         std::nullopt,
         {186.0f, 226.0f, std::nullopt},
         1,
         "+1",
         584.0f},
        {"the cursor text at the right of the dial: the label goes left of its tick",
         {at(14'025, "ABCDEF")},
         MarkerBox{354.0f, 26.0f, 420.0f, 38.0f},
         {350.0f - 40.0f},
         0,
         "",
         std::nullopt},
        {"the cursor text keeps its place",
         {at(14'025, "ABCDEF"), at(14'010, "AAAA")},
         cursor_at_centre,
         {std::nullopt, 186.0f},
         1,
         "+1",
         584.0f},
        {"span edges: labels slide inside the plot, edges themselves shown",
         {at(14'000, "EDGE"), at(14'050, "TOP")},
         std::nullopt,
         {100.0f, 600.0f - 22.0f},
         0,
         "",
         std::nullopt},
        {"outside the span: no tick, not counted",
         {at(13'999, "BELOW"), at(14'051, "ABOVE"), at(14'020, "IN")},
         std::nullopt,
         {300.0f - 8.0f},
         0,
         "",
         std::nullopt},
        {"the count covers a label at the right end: that one is hidden too",
         {at(14'010, "AAAA"), at(14'011, "BBBB"), at(14'049, "RIGHT")},
         std::nullopt,
         {186.0f, std::nullopt, std::nullopt},
         2,
         "+2",
         584.0f},
        {"the count goes left when the cursor text is at the right end",
         {at(14'010, "AAAA"), at(14'011, "BBBB")},
         MarkerBox{560.0f, 26.0f, 600.0f, 38.0f},
         {186.0f, std::nullopt},
         1,
         "+1",
         100.0f},
    };
    for (const LayoutCase& c : cases) {
        const MarkerLayout layout =
            lay_out_markers(c.markers, plot_area(), c.cursor, six_per_character);
        ASSERT_EQ(layout.placed.size(), c.label_lefts.size()) << c.name;
        for (std::size_t i = 0; i < layout.placed.size(); ++i) {
            const auto& label = layout.placed[i].label;
            ASSERT_EQ(label.has_value(), c.label_lefts[i].has_value()) << c.name << " #" << i;
            if (label) {
                EXPECT_FLOAT_EQ(label->left, *c.label_lefts[i]) << c.name << " #" << i;
            }
        }
        EXPECT_EQ(layout.hidden, c.hidden) << c.name;
        EXPECT_EQ(layout.more_text, c.more) << c.name;
        ASSERT_EQ(layout.more.has_value(), c.more_left.has_value()) << c.name;
        if (layout.more) {
            EXPECT_FLOAT_EQ(layout.more->left, *c.more_left) << c.name;
        }
        // Whatever the case: no two labels overlap, none covers the cursor text or the count.
        for (std::size_t i = 0; i < layout.placed.size(); ++i) {
            const auto& a = layout.placed[i].label;
            if (!a) continue;
            EXPECT_GE(a->left, 100.0f) << c.name;
            EXPECT_LE(a->right, 600.0f) << c.name;
            if (c.cursor) {
                EXPECT_FALSE(a->overlaps(*c.cursor)) << c.name;
            }
            if (layout.more) {
                EXPECT_FALSE(a->overlaps(*layout.more)) << c.name;
            }
            for (std::size_t j = i + 1; j < layout.placed.size(); ++j) {
                if (const auto& b = layout.placed[j].label) {
                    EXPECT_FALSE(a->overlaps(*b)) << c.name << " #" << i << " #" << j;
                }
            }
        }
    }
}

TEST(MarkerLayout, ManyMarkersKeepEveryTickAndCountEveryHiddenLabel) {
    std::vector<SpectrumMarker> crowd;
    for (std::uint64_t khz = 14'000; khz <= 14'050; ++khz)
        crowd.push_back(at(khz, "STATION"));
    const MarkerLayout layout =
        lay_out_markers(crowd, plot_area(), std::nullopt, six_per_character);
    ASSERT_EQ(layout.placed.size(), crowd.size()) << "a tick for each";
    const auto shown = static_cast<std::size_t>(std::count_if(
        layout.placed.begin(), layout.placed.end(), [](const auto& p) { return p.label; }));
    EXPECT_EQ(shown + layout.hidden, crowd.size());
    EXPECT_EQ(layout.more_text, "+" + std::to_string(layout.hidden));
    EXPECT_GT(shown, 5u);
}

TEST(MarkerLayout, ClickPicksTheLabelOrTheNearestTickOnTheLabelRow) {
    const std::vector<SpectrumMarker> markers{at(14'010, "AAAA"), at(14'011, "BBBB"),
                                              at(14'030, "CC")};
    const MarkerArea area = plot_area();
    const MarkerLayout layout = lay_out_markers(markers, area, std::nullopt, six_per_character);
    EXPECT_EQ(marker_at(layout, area, 190.0f, 25.0f), 0u) << "on the first label";
    EXPECT_EQ(marker_at(layout, area, 399.0f, 25.0f), 2u);
    EXPECT_EQ(marker_at(layout, area, 214.0f, 31.0f), 1u) << "the hidden one's tick, 4 points off";
    EXPECT_EQ(marker_at(layout, area, 413.0f, 31.0f), std::nullopt) << "13 points off the tick";
    EXPECT_EQ(marker_at(layout, area, 250.0f, 25.0f), std::nullopt) << "nothing there";
    EXPECT_EQ(marker_at(layout, area, 190.0f, 60.0f), std::nullopt) << "below the label row";
}

// ---- The span's schedule ----

EibiEntry broadcast(std::string station, std::uint64_t hz) {
    return {std::move(station), "0000-2400", "F", "Eu", hz};
}

TEST(SpanScheduleQuery, AnswersTheLatestWindowOnItsOwnThreadAndAsksForARedraw) {
    const std::vector<EibiEntry> schedule{broadcast("Low", 5'990'000), broadcast("In A", 6'010'000),
                                          broadcast("In B", 6'200'000)};
    std::atomic<int> redraws{0};
    std::atomic<std::thread::id> reader_thread{};
    {
        SpanScheduleQuery query(
            [&](FrequencyWindow window) {
                reader_thread = std::this_thread::get_id();
                std::vector<EibiEntry> found;
                for (const EibiEntry& entry : schedule)
                    if (entry.frequency >= window.lowest && entry.frequency <= window.highest)
                        found.push_back(entry);
                return found;
            },
            [&] { ++redraws; });
        EXPECT_FALSE(query.take().has_value()) << "nothing asked yet";

        const FrequencyWindow first{6'000'000, 6'050'000};
        query.ask(first);
        const SpanSchedule answer = query.wait_for(first);
        EXPECT_EQ(answer.window, first);
        ASSERT_EQ(answer.entries.size(), 1u);
        EXPECT_EQ(answer.entries[0].station, "In A");
        EXPECT_NE(reader_thread.load(), std::this_thread::get_id()) << "read off the asking thread";
        EXPECT_FALSE(query.take().has_value()) << "an answer is taken once";

        const FrequencyWindow wide{5'000'000, 7'000'000};
        query.ask({1, 2});
        query.ask(wide);
        EXPECT_EQ(query.wait_for(wide).entries.size(), 3u) << "the latest window is answered";
    } // the query's thread has ended: every redraw it asked for is counted
    EXPECT_GE(redraws.load(), 2) << "one per answer delivered";
}

} // namespace
} // namespace kovarel
