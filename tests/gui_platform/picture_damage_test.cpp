// Where a window's new picture differs from the last one: frames built with ImGui itself, so
// the triangles are the ones the toolkit really makes for text, buttons and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <imgui.h>

#include "platform/gui/textures/picture_damage.h"

namespace kovarel {
namespace {

struct Rect {
    ImVec2 min;
    ImVec2 max;
};

// One ImGui context on its own atlas, 400 x 300, drawing a fixed layout: a reading at the top,
// a long label in the middle, an image and a button at the bottom, and a second reading at the
// bottom right, far from the first.
class Frames {
  public:
    Frames() {
        context_ = ImGui::CreateContext(&atlas_);
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(400.0f, 300.0f);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        atlas_.GetTexDataAsRGBA32(&pixels, &width, &height);
        atlas_.SetTexID(reinterpret_cast<ImTextureID>(std::uintptr_t{1}));
    }
    ~Frames() { ImGui::DestroyContext(context_); }

    std::string reading = "S5";
    std::string label = "Probable stations";
    std::string corner = "+20";
    ImTextureID image = reinterpret_cast<ImTextureID>(std::uintptr_t{7});
    std::uint64_t image_version = 1;
    Rect reading_rect{}, label_rect{}, image_rect{}, button_rect{}, corner_rect{};

    const ImDrawData& draw() {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
        ImGui::Begin("##whole", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted(reading.c_str());
        reading_rect = last_item();
        ImGui::SetCursorPosY(120.0f);
        ImGui::TextUnformatted(label.c_str());
        label_rect = last_item();
        ImGui::SetCursorPosY(220.0f);
        ImGui::Image(image, ImVec2(64.0f, 32.0f));
        image_rect = last_item();
        ImGui::SameLine();
        ImGui::Button("Connect");
        button_rect = last_item();
        ImGui::SetCursorPos(ImVec2(340.0f, 270.0f));
        ImGui::TextUnformatted(corner.c_str());
        corner_rect = last_item();
        ImGui::End();
        ImGui::Render();
        return *ImGui::GetDrawData();
    }

    DamageList record_boxes(PictureDamage& damage) {
        const ImDrawData& data = draw();
        return damage.record(data, [this](ImTextureID id) {
            return id == image ? image_version : std::uint64_t{0};
        });
    }

    // The box holding every damaged one, in the draw data's coordinates.
    DamageArea record(PictureDamage& damage) {
        const DamageList boxes = record_boxes(damage);
        return area_of(boxes.bounds(), *ImGui::GetDrawData());
    }

  private:
    static Rect last_item() { return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }

    ImFontAtlas atlas_;
    ImGuiContext* context_ = nullptr;
};

bool overlaps(const DamageArea& area, const Rect& rect) {
    return area.min.x < rect.max.x && rect.min.x < area.max.x && area.min.y < rect.max.y &&
           rect.min.y < area.max.y;
}

bool whole(const DamageArea& area) {
    return area.min.x == 0.0f && area.min.y == 0.0f && area.max.x == 400.0f && area.max.y == 300.0f;
}

TEST(PictureDamage, FirstPictureIsWholeAndTheSamePictureAgainIsNothing) {
    Frames frames;
    PictureDamage damage;
    EXPECT_TRUE(whole(frames.record(damage)));
    EXPECT_TRUE(frames.record(damage).empty());
    EXPECT_TRUE(frames.record(damage).empty());
    damage.forget();
    EXPECT_TRUE(whole(frames.record(damage))) << "after the kept pixels were lost";
}

struct ChangeCase {
    const char* name;
    std::function<void(Frames&)> change;
    Rect Frames::*changed;    // what the damage must reach
    Rect Frames::*left_alone; // must stay outside it
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class DamageAfter : public testing::TestWithParam<ChangeCase> {};

TEST_P(DamageAfter, CoversWhatChangedAndLeavesTheRest) {
    Frames frames;
    PictureDamage damage;
    frames.record(damage);
    const Rect before = frames.*GetParam().changed;
    GetParam().change(frames);
    const DamageArea area = frames.record(damage);
    const Rect after = frames.*GetParam().changed;
    ASSERT_FALSE(area.empty());
    SCOPED_TRACE(testing::Message() << "damage " << area.min.x << "," << area.min.y << " - "
                                    << area.max.x << "," << area.max.y);
    // What changed may be only part of the item (the glyphs that differ), but it reaches the
    // end of the longer of the two: a shorter text's old tail must be wiped.
    EXPECT_TRUE(overlaps(area, Rect{ImVec2(std::min(before.min.x, after.min.x), before.min.y),
                                    ImVec2(std::max(before.max.x, after.max.x), before.max.y)}));
    EXPECT_GE(area.max.x, std::max(before.max.x, after.max.x) - 2.0f);
    EXPECT_LE(area.max.x, std::max(before.max.x, after.max.x) + 2.0f);
    EXPECT_GE(area.min.y, std::min(before.min.y, after.min.y) - 2.0f);
    EXPECT_LE(area.max.y, std::max(before.max.y, after.max.y) + 2.0f);
    EXPECT_FALSE(overlaps(area, frames.*GetParam().left_alone));
    // Whole pixels: the clear and the scissor cover exactly what is drawn again.
    for (float edge : {area.min.x, area.min.y, area.max.x, area.max.y})
        EXPECT_EQ(edge, static_cast<float>(static_cast<int>(edge)));
    EXPECT_TRUE(frames.record(damage).empty()) << "nothing changed in the next frame";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamageAfter,
    testing::Values(
        // Same number of characters: only the differing glyphs' triangles count.
        ChangeCase{"ReadingOfAsManyCharacters", [](Frames& f) { f.reading = "S9"; },
                   &Frames::reading_rect, &Frames::label_rect},
        // A longer reading shifts every later triangle's index, not its place on screen.
        ChangeCase{"LongerReading", [](Frames& f) { f.reading = "S9+20dB"; }, &Frames::reading_rect,
                   &Frames::button_rect},
        ChangeCase{"ShorterLabel", [](Frames& f) { f.label = "Probable"; }, &Frames::label_rect,
                   &Frames::reading_rect},
        ChangeCase{"ImageTextureWritten", [](Frames& f) { ++f.image_version; }, &Frames::image_rect,
                   &Frames::label_rect},
        ChangeCase{"ImageOfAnotherTexture",
                   [](Frames& f) { f.image = reinterpret_cast<ImTextureID>(std::uintptr_t{8}); },
                   &Frames::image_rect, &Frames::reading_rect}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

bool overlaps(const PixelBox& box, const Rect& rect) {
    return overlaps(DamageArea{ImVec2(static_cast<float>(box.x0), static_cast<float>(box.y0)),
                               ImVec2(static_cast<float>(box.x1), static_cast<float>(box.y1))},
                    rect);
}

// Two readings far apart: each is drawn again in a box of its own, and what lies between them
// (the label, the image, the button) is in neither.
TEST(PictureDamage, TwoFarChangesAreTwoBoxesLeavingWhatLiesBetween) {
    Frames frames;
    PictureDamage damage;
    frames.record_boxes(damage);
    frames.reading = "S9";
    frames.corner = "+40";
    const DamageList boxes = frames.record_boxes(damage);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    const PixelBox first = boxes.boxes()[0];
    const PixelBox second = boxes.boxes()[1];
    const bool in_order = overlaps(first, frames.reading_rect);
    const PixelBox& top = in_order ? first : second;
    const PixelBox& bottom = in_order ? second : first;
    EXPECT_TRUE(overlaps(top, frames.reading_rect));
    EXPECT_TRUE(overlaps(bottom, frames.corner_rect));
    for (const Rect Frames::*between :
         {&Frames::label_rect, &Frames::image_rect, &Frames::button_rect}) {
        EXPECT_FALSE(overlaps(top, frames.*between));
        EXPECT_FALSE(overlaps(bottom, frames.*between));
    }
    EXPECT_EQ(boxes.pixels(), top.area() + bottom.area());
    EXPECT_LT(boxes.pixels(), boxes.bounds().area() / 10) << "far less than the box over both";
    EXPECT_TRUE(frames.record_boxes(damage).empty());
}

TEST(PictureDamage, AnotherDisplaySizeIsWhole) {
    Frames frames;
    PictureDamage damage;
    frames.record(damage);
    ImGui::GetIO().DisplaySize = ImVec2(420.0f, 300.0f);
    const DamageArea area = frames.record(damage);
    EXPECT_EQ(area.max.x, 420.0f);
    EXPECT_EQ(area.min.x, 0.0f);
    EXPECT_EQ(area.max.y, 300.0f);
}

TEST(PictureDamage, ClippingLeavesCommandsOutsideTheAreaEmpty) {
    Frames frames;
    frames.draw();
    ImDrawData& data = *ImGui::GetDrawData();
    const DamageArea area{ImVec2(0.0f, 0.0f), ImVec2(400.0f, 40.0f)};
    clip_draw_data_to(data, area);
    int inside = 0;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        for (const ImDrawCmd& command : data.CmdLists[i]->CmdBuffer) {
            const ImVec4& clip = command.ClipRect;
            EXPECT_GE(clip.x, area.min.x);
            EXPECT_GE(clip.y, area.min.y);
            EXPECT_LE(clip.z, area.max.x);
            EXPECT_LE(clip.w, area.max.y);
            if (clip.z > clip.x && clip.w > clip.y) ++inside;
        }
    }
    EXPECT_GT(inside, 0) << "the reading's command still draws";
}

} // namespace
} // namespace kovarel
