#pragma once
// Where a window's next picture differs from the one it last presented. Under a software
// renderer every pixel drawn costs, and most new pictures differ from the last in one small
// place (a meter's bar, a reading): the window is then drawn again only inside that area, over
// the pixels it kept from the last picture; several places far apart are drawn each on its own
// (damage_list.h).
#include <cstdint>
#include <functional>
#include <vector>

#include <imgui.h>

#include "platform/gui/textures/damage_list.h"

namespace kovarel {

// An area in the draw data's coordinates (the clip rectangles'), aligned on framebuffer pixels.
struct DamageArea {
    ImVec2 min{0.0f, 0.0f};
    ImVec2 max{0.0f, 0.0f};
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
};

class PictureDamage {
  public:
    using TextureVersion = std::function<std::uint64_t(ImTextureID)>;

    // Records `data` as the picture on screen and returns the framebuffer pixels that may differ
    // from the picture recorded before: the whole display when there was none, or when the two
    // cannot be matched list for list. Triangles are compared after their indices are resolved,
    // with their clip rectangle, texture and texture version, so a texture written in place
    // damages where it is drawn.
    DamageList record(const ImDrawData& data, const TextureVersion& texture_version);

    // The next picture is drawn whole (the kept pixels were lost).
    void forget() { known_ = false; }

  private:
    struct Triangle {
        ImDrawVert corner[3];
        ImVec4 clip;
        ImTextureID texture;
        std::uint64_t texture_version;
    };
    using Triangles = std::vector<Triangle>;

    std::vector<Triangles> lists_;
    std::vector<Triangles> spare_;
    ImVec2 display_pos_{0.0f, 0.0f};
    ImVec2 display_size_{0.0f, 0.0f};
    ImVec2 scale_{1.0f, 1.0f};
    bool known_ = false;

    static bool same(const Triangle& a, const Triangle& b);
    static void resolve(const ImDrawList& list, const TextureVersion& version, Triangles& out);
};

// Every framebuffer pixel of `data`'s display.
PixelBox whole_display(const ImDrawData& data);

// `box` in the draw data's coordinates (the clip rectangles').
DamageArea area_of(const PixelBox& box, const ImDrawData& data);

// Limits every command of `data` to `area` (their clip rectangles become the intersection), so
// drawing it touches no pixel outside the area; a command left with nothing is skipped by the
// renderer.
void clip_draw_data_to(ImDrawData& data, const DamageArea& area);

} // namespace kovarel
