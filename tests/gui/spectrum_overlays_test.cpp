// The spectrum's overlays without a window: the band plans as a table of frequencies, the
// placing of the markers' labels, and the span's schedule read on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "gui/scope/span_schedule_query.h"
#include "gui/scope/spectrum_markers.h"
#include "gui/scope/spectrum_overlays.h"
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

// A 500-point plot over 14 000-14 050 kHz: 10 points per kilohertz, the dial at 14 025 kHz in
// the middle (x 350). Rows of labels 12 points high from its top edge (y 20); labels take their
// text plus 2 points each side and keep 3 points apart.
MarkerArea plot_area(int rows = 3) {
    return {.left = 100.0f,
            .width = 500.0f,
            .top = 20.0f,
            .lowest_hz = 14'000'000,
            .highest_hz = 14'050'000,
            .label_height = 12.0f,
            .rows = rows,
            .padding = 2.0f,
            .gap = 3.0f};
}

// The plot's own texts: the dial's "▼" at the top of the middle, and the cursor's frequency at
// the plot's foot beside the cursor line (the plot is 80 points high).
constexpr MarkerBox centre_marker{345.0f, 24.0f, 355.0f, 31.0f};
constexpr MarkerBox cursor_at_foot{354.0f, 86.0f, 420.0f, 100.0f};

SpectrumMarker at(std::uint64_t khz, std::string label, MarkerKind kind = MarkerKind::Memory) {
    return {khz * 1000, std::move(label), kind, 0, 1.0f};
}

struct ExpectedLabel {
    float left;
    int row;
};

struct ExpectedCount {
    std::string text;
    float left;
    int row;
    std::vector<std::size_t> markers;
};

struct LayoutCase {
    const char* name;
    int rows;
    std::vector<SpectrumMarker> markers;
    std::vector<MarkerBox> kept_clear;
    std::vector<std::optional<ExpectedLabel>> labels; // per placed marker; none: left out
    std::vector<ExpectedCount> counts;
};

float row_top(int row) {
    return 20.0f + 12.0f * static_cast<float>(row);
}

TEST(MarkerLayout, LabelsTakeThreeRowsAndCountsStandBesideTheirTicks) {
    const std::vector<MarkerBox> plot_texts{centre_marker, cursor_at_foot};
    const std::vector<LayoutCase> cases{
        {"apart: each centred on its tick",
         3,
         {at(14'010, "AAAA"), at(14'030, "BB")},
         plot_texts,
         {ExpectedLabel{200.0f - 14.0f, 0}, ExpectedLabel{400.0f - 8.0f, 0}},
         {}},
        {"a spot 2 kHz from the dial at ±25 kHz is labelled, beside the dial's marker",
         3,
         {at(14'027, "DL1ABC", MarkerKind::Spot)}, // centred 350..390 would cover the "▼"
         plot_texts,
         {ExpectedLabel{370.0f, 0}},
         {}},
        {"a memory on the dial: the first row is the marker's there, the next holds the name",
         3,
         {at(14'025, "MEMO")},
         plot_texts,
         {ExpectedLabel{350.0f - 14.0f, 1}},
         {}},
        {"overlapping the first: the second goes on the next row",
         3,
         {at(14'010, "AAAA"), at(14'011, "BBBB"), at(14'040, "CC")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, ExpectedLabel{196.0f, 1}, ExpectedLabel{492.0f, 0}},
         {}},
        {"a neighbour too close for centring: the label stands beside its tick",
         3,
         {at(14'010, "AAAA"), at(14'012, "BB")}, // centred 212..228 would touch 186..214
         plot_texts,
         {ExpectedLabel{186.0f, 0}, ExpectedLabel{220.0f, 0}},
         {}},
        {"blocked on both sides and centred: the next row",
         3,
         {at(14'010, "AAAA"), at(14'014, "CCCC"), at(14'012, "BB")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, ExpectedLabel{226.0f, 0}, ExpectedLabel{212.0f, 1}},
         {}},
        {"four on one tick: three rows named, the fourth counted just past the first one's label",
         3,
         {at(14'010, "AAAA"), at(14'010, "BBBB"), at(14'010, "CCCC"), at(14'010, "DDDD")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, ExpectedLabel{186.0f, 1}, ExpectedLabel{186.0f, 2},
          std::nullopt},
         {{"+1", 217.0f, 0, {3}}}},
        {"five on one tick: the fifth counted too, both past a label",
         3,
         {at(14'010, "AAAA"), at(14'010, "BBBB"), at(14'010, "CCCC"), at(14'010, "DDDD"),
          at(14'010, "EEEE")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, ExpectedLabel{186.0f, 1}, ExpectedLabel{186.0f, 2},
          std::nullopt, std::nullopt},
         {{"+2", 217.0f, 0, {3, 4}}}},
        {"one row, blocked on both sides: the count beside the tick, the neighbour placed later "
         "gives way",
         1,
         {at(14'010, "AAAA"), at(14'014, "CCCC"), at(14'012, "BB")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, std::nullopt, std::nullopt},
         {{"+2", 222.0f, 0, {2, 1}}}},
        {"one row, two crowds apart: a count beside each, none at the plot's end",
         1,
         {at(14'010, "AAAA"), at(14'011, "BBBB"), at(14'040, "CCCC"), at(14'041, "DDDD")},
         plot_texts,
         {ExpectedLabel{186.0f, 0}, std::nullopt, ExpectedLabel{486.0f, 0}, std::nullopt},
         {{"+1", 217.0f, 0, {1}}, {"+1", 517.0f, 0, {3}}}},
        {"span edges: labels slide inside the plot, edges themselves shown",
         3,
         {at(14'000, "EDGE"), at(14'050, "TOP")},
         plot_texts,
         {ExpectedLabel{100.0f, 0}, ExpectedLabel{600.0f - 22.0f, 0}},
         {}},
        {"outside the span: no tick, not counted",
         3,
         {at(13'999, "BELOW"), at(14'051, "ABOVE"), at(14'020, "IN")},
         plot_texts,
         {ExpectedLabel{300.0f - 8.0f, 0}},
         {}},
        {"a text of the plot on the first row: the label beside it, on its far side",
         3,
         {at(14'025, "ABCDEF")},
         {MarkerBox{354.0f, 20.0f, 420.0f, 32.0f}},
         {ExpectedLabel{350.0f - 40.0f, 0}},
         {}},
    };
    for (const LayoutCase& c : cases) {
        const MarkerArea area = plot_area(c.rows);
        const MarkerLayout layout =
            lay_out_markers(c.markers, area, c.kept_clear, six_per_character);
        ASSERT_EQ(layout.placed.size(), c.labels.size()) << c.name;
        for (std::size_t i = 0; i < layout.placed.size(); ++i) {
            const auto& label = layout.placed[i].label;
            ASSERT_EQ(label.has_value(), c.labels[i].has_value()) << c.name << " #" << i;
            if (label) {
                EXPECT_FLOAT_EQ(label->left, c.labels[i]->left) << c.name << " #" << i;
                EXPECT_FLOAT_EQ(label->top, row_top(c.labels[i]->row)) << c.name << " #" << i;
            }
        }
        ASSERT_EQ(layout.counts.size(), c.counts.size()) << c.name;
        for (std::size_t k = 0; k < c.counts.size(); ++k) {
            EXPECT_EQ(layout.counts[k].text, c.counts[k].text) << c.name << " count " << k;
            EXPECT_FLOAT_EQ(layout.counts[k].box.left, c.counts[k].left)
                << c.name << " count " << k;
            EXPECT_FLOAT_EQ(layout.counts[k].box.top, row_top(c.counts[k].row))
                << c.name << " count " << k;
            EXPECT_EQ(layout.counts[k].markers, c.counts[k].markers) << c.name << " count " << k;
        }

        // Whatever the case: labels inside the plot on its rows, apart from each other, from the
        // plot's texts and from the counts; every label left out in exactly one count, which
        // stands beside its ticks.
        std::vector<int> counted(c.markers.size(), 0);
        std::size_t in_counts = 0;
        for (const HiddenCount& count : layout.counts) {
            EXPECT_EQ(count.text, "+" + std::to_string(count.markers.size())) << c.name;
            float low = 1e9f;
            float high = -1e9f;
            for (const std::size_t m : count.markers) {
                ++counted[m];
                ++in_counts;
                for (const PlacedMarker& p : layout.placed) {
                    if (p.marker != m) continue;
                    EXPECT_FALSE(p.label) << c.name << ": counted yet labelled";
                    low = std::min(low, p.x);
                    high = std::max(high, p.x);
                }
            }
            // Beside them: at most twice its own width away.
            const float near = 2.0f * (count.box.right - count.box.left);
            EXPECT_LE(count.box.left, high + near) << c.name << ": the count is past its ticks";
            EXPECT_GE(count.box.right, low - near) << c.name << ": the count is before its ticks";
            for (const MarkerBox& text : c.kept_clear)
                EXPECT_FALSE(count.box.overlaps(text)) << c.name;
            for (const HiddenCount& other : layout.counts) {
                if (&other != &count) {
                    EXPECT_FALSE(count.box.overlaps(other.box)) << c.name;
                }
            }
        }
        EXPECT_EQ(layout.hidden, in_counts) << c.name;
        for (std::size_t i = 0; i < layout.placed.size(); ++i) {
            const PlacedMarker& p = layout.placed[i];
            EXPECT_EQ(counted[p.marker], p.label ? 0 : 1) << c.name << " #" << i;
            if (!p.label) continue;
            const MarkerBox& a = *p.label;
            EXPECT_GE(a.left, 100.0f) << c.name;
            EXPECT_LE(a.right, 600.0f) << c.name;
            EXPECT_LE(a.bottom, label_rows_bottom(area)) << c.name;
            EXPECT_LE(a.left, p.x) << c.name << ": the label is past its tick";
            EXPECT_GE(a.right, p.x) << c.name << ": the label is before its tick";
            for (const MarkerBox& text : c.kept_clear)
                EXPECT_FALSE(a.overlaps(text)) << c.name << " #" << i;
            for (const HiddenCount& count : layout.counts)
                EXPECT_FALSE(a.overlaps(count.box)) << c.name << " #" << i;
            for (std::size_t j = i + 1; j < layout.placed.size(); ++j) {
                if (const auto& b = layout.placed[j].label) {
                    EXPECT_FALSE(a.overlaps(*b)) << c.name << " #" << i << " #" << j;
                }
            }
        }
    }
}

TEST(MarkerLayout, ManyMarkersKeepEveryTickAndCountEveryHiddenLabel) {
    std::vector<SpectrumMarker> crowd;
    for (std::uint64_t khz = 14'000; khz <= 14'050; ++khz)
        crowd.push_back(at(khz, "STATION"));
    for (const int rows : {1, 3}) {
        const MarkerLayout layout = lay_out_markers(crowd, plot_area(rows), {}, six_per_character);
        ASSERT_EQ(layout.placed.size(), crowd.size()) << "a tick for each";
        const auto shown = static_cast<std::size_t>(std::count_if(
            layout.placed.begin(), layout.placed.end(), [](const auto& p) { return p.label; }));
        EXPECT_EQ(shown + layout.hidden, crowd.size()) << rows << " rows";
        std::size_t counted = 0;
        for (const HiddenCount& count : layout.counts)
            counted += count.markers.size();
        EXPECT_EQ(counted, layout.hidden) << rows << " rows";
        EXPECT_GT(shown, 5u * static_cast<std::size_t>(rows)) << rows << " rows";
    }
}

TEST(MarkerLayout, ClickPicksTheLabelOrTheNearestTickOnTheFirstRow) {
    const std::vector<SpectrumMarker> markers{at(14'010, "AAAA"), at(14'011, "BBBB"),
                                              at(14'030, "CC")};
    const MarkerArea area = plot_area();
    const MarkerLayout layout = lay_out_markers(markers, area, {}, six_per_character);
    EXPECT_EQ(marker_at(layout, area, 190.0f, 25.0f), 0u) << "on the first label";
    EXPECT_EQ(marker_at(layout, area, 399.0f, 25.0f), 2u);
    EXPECT_EQ(marker_at(layout, area, 214.0f, 31.0f), 1u) << "the second's tick, 4 points off";
    EXPECT_EQ(marker_at(layout, area, 215.0f, 38.0f), 1u) << "on its label, on the second row";
    EXPECT_EQ(marker_at(layout, area, 401.0f, 38.0f), std::nullopt)
        << "under a tick on the second row: ticks answer on the first row only";
    EXPECT_EQ(marker_at(layout, area, 413.0f, 31.0f), std::nullopt) << "13 points off the tick";
    EXPECT_EQ(marker_at(layout, area, 250.0f, 25.0f), std::nullopt) << "nothing there";
    EXPECT_EQ(marker_at(layout, area, 190.0f, 60.0f), std::nullopt) << "below the label rows";
}

TEST(MarkerLayout, CountUnderThePointerListsWhatItCountsAndIsNoTick) {
    const std::vector<SpectrumMarker> markers{at(14'010, "AAAA"), at(14'010, "BBBB"),
                                              at(14'010, "CCCC")};
    const MarkerArea area = plot_area(1);
    const MarkerLayout layout = lay_out_markers(markers, area, {}, six_per_character);
    ASSERT_EQ(layout.counts.size(), 1u);
    EXPECT_EQ(layout.counts[0].text, "+2");
    EXPECT_EQ(layout.counts[0].box, (MarkerBox{217.0f, 20.0f, 233.0f, 32.0f}))
        << "just past the label on the ticks";
    EXPECT_EQ(count_at(layout, 225.0f, 25.0f), 0u);
    EXPECT_EQ(marker_at(layout, area, 225.0f, 25.0f, 30.0f), std::nullopt)
        << "within reach of the ticks, but on the count";
    EXPECT_TRUE(marker_at(layout, area, 236.0f, 25.0f, 40.0f)) << "off the count: the ticks";
    EXPECT_EQ(count_at(layout, 240.0f, 25.0f), std::nullopt);
    EXPECT_EQ(count_at(layout, 225.0f, 40.0f), std::nullopt);
    EXPECT_EQ(hidden_markers_tooltip(markers, layout.counts[0], 50'000),
              "BBBB — 14.0100 MHz\nCCCC — 14.0100 MHz");
    EXPECT_EQ(hidden_markers_tooltip(markers, layout.counts[0], 100'000),
              "BBBB — 14.010 MHz\nCCCC — 14.010 MHz");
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
