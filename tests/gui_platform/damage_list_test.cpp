// The rectangles a window is drawn again in: overlapping or close boxes drawn as one, far ones
// apart, never overlapping, never more than the bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gui/textures/damage_list.h"

namespace kovarel {
namespace {

struct MergeCase {
    const char* name;
    std::vector<PixelBox> added;
    std::vector<PixelBox> drawn; // in any order
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.name;
}

bool less(const PixelBox& a, const PixelBox& b) {
    return std::tie(a.y0, a.x0, a.y1, a.x1) < std::tie(b.y0, b.x0, b.y1, b.x1);
}

class Merging : public testing::TestWithParam<MergeCase> {};

TEST_P(Merging, GivesTheBoxesToDraw) {
    DamageList list;
    for (const PixelBox& box : GetParam().added)
        list.add(box);
    std::vector<PixelBox> drawn(list.boxes().begin(), list.boxes().end());
    std::vector<PixelBox> wanted = GetParam().drawn;
    std::sort(drawn.begin(), drawn.end(), less);
    std::sort(wanted.begin(), wanted.end(), less);
    EXPECT_EQ(drawn, wanted);
}

// A 620 x 80 plot at the top of a window and a waterfall below it, 60 pixels of heading apart:
// far more than a pass costs, so they stay apart.
constexpr PixelBox plot{10, 10, 630, 90};
constexpr PixelBox waterfall{10, 150, 630, 350};

INSTANTIATE_TEST_SUITE_P(
    Table, Merging,
    testing::Values(
        MergeCase{"NothingAdded", {}, {}},
        MergeCase{"EmptyBoxIgnored", {{5, 5, 5, 40}, {10, 10, 20, 10}}, {}},
        MergeCase{"OneBox", {{3, 4, 30, 40}}, {{3, 4, 30, 40}}},
        MergeCase{"FarApartStayTwo", {plot, waterfall}, {plot, waterfall}},
        MergeCase{"OverlappingAreOne", {{0, 0, 100, 100}, {90, 90, 300, 300}}, {{0, 0, 300, 300}}},
        MergeCase{"TouchingInLineAreOne", {{0, 0, 50, 20}, {50, 0, 90, 20}}, {{0, 0, 90, 20}}},
        MergeCase{"ContainedIsTheOuter", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        // Glyphs of one reading, a few pixels apart: the gaps cost less than passes.
        MergeCase{"CloseGlyphsAreOne",
                  {{100, 50, 108, 64}, {110, 50, 118, 64}, {121, 51, 128, 64}},
                  {{100, 50, 128, 64}}},
        // Two 100 x 100 boxes 30 pixels apart: the gap costs 3000 pixels, less than a pass.
        MergeCase{"GapCheaperThanAPassIsDrawn",
                  {{0, 0, 100, 100}, {130, 0, 230, 100}},
                  {{0, 0, 230, 100}}},
        // 50 pixels apart: 5000 pixels of gap, more than a pass.
        MergeCase{"GapDearerThanAPassIsNot",
                  {{0, 0, 100, 100}, {150, 0, 250, 100}},
                  {{0, 0, 100, 100}, {150, 0, 250, 100}}},
        // The union of two reaches into a third: all three are one.
        MergeCase{"UnionOverlappingAThirdTakesItIn",
                  {{0, 0, 10, 300}, {300, 0, 310, 300}, {100, 100, 200, 120}, {0, 0, 310, 10}},
                  {{0, 0, 310, 300}}},
        // Seven boxes far apart, one more than the bound: the two nearest (the last two, 450
        // pixels apart in a row: 4500 pixels of gap, where the others are 490 apart) are merged.
        MergeCase{"BeyondTheBoundTheNearestMerge",
                  {{0, 0, 10, 10},
                   {0, 500, 10, 510},
                   {500, 0, 510, 10},
                   {500, 500, 510, 510},
                   {1000, 0, 1010, 10},
                   {1000, 500, 1010, 510},
                   {1460, 500, 1470, 510}},
                  {{0, 0, 10, 10},
                   {0, 500, 10, 510},
                   {500, 0, 510, 10},
                   {500, 500, 510, 510},
                   {1000, 0, 1010, 10},
                   {1000, 500, 1470, 510}}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

bool overlap(const PixelBox& a, const PixelBox& b) {
    return std::max(a.x0, b.x0) < std::min(a.x1, b.x1) &&
           std::max(a.y0, b.y0) < std::min(a.y1, b.y1);
}

// However many boxes come, in whatever places: at most the bound, none overlapping, every
// pixel added inside one of them.
TEST(DamageList, ManyBoxesStayBoundedDisjointAndCoverEverything) {
    DamageList list;
    std::vector<PixelBox> added;
    unsigned seed = 12345; // a fixed sequence: the same boxes on every run
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < 200; ++i) {
        const int x = next(1500);
        const int y = next(900);
        const PixelBox box{x, y, x + 1 + next(40), y + 1 + next(30)};
        list.add(box);
        added.push_back(box);
        ASSERT_LE(list.boxes().size(), most_damage_boxes);
        for (std::size_t a = 0; a < list.boxes().size(); ++a)
            for (std::size_t b = a + 1; b < list.boxes().size(); ++b)
                ASSERT_FALSE(overlap(list.boxes()[a], list.boxes()[b])) << "after box " << i;
    }
    for (const PixelBox& box : added) {
        const bool inside =
            std::any_of(list.boxes().begin(), list.boxes().end(), [&](const PixelBox& kept) {
                return kept.x0 <= box.x0 && kept.y0 <= box.y0 && box.x1 <= kept.x1 &&
                       box.y1 <= kept.y1;
            });
        EXPECT_TRUE(inside) << box.x0 << "," << box.y0;
    }
    long sum = 0;
    for (const PixelBox& box : list.boxes())
        sum += box.area();
    EXPECT_EQ(list.pixels(), sum);
}

} // namespace
} // namespace kovarel
