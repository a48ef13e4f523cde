#include "platform/gui/textures/picture_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kovarel {
namespace {

// Anti-aliased edges and the rasterizer's rounding reach at most this far past a triangle's
// corners.
constexpr float damage_margin = 1.0f;

struct Box {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

int framebuffer_width(const ImDrawData& data) {
    return static_cast<int>(std::floor(data.DisplaySize.x * data.FramebufferScale.x));
}

int framebuffer_height(const ImDrawData& data) {
    return static_cast<int>(std::floor(data.DisplaySize.y * data.FramebufferScale.y));
}

// Out to whole framebuffer pixels, inside the display.
PixelBox pixels_of(const Box& box, const ImDrawData& data) {
    const ImVec2 scale = data.FramebufferScale;
    const ImVec2 origin = data.DisplayPos;
    const auto edge = [](float pixels, int limit) {
        return static_cast<int>(std::clamp(pixels, 0.0f, static_cast<float>(limit)));
    };
    const int width = framebuffer_width(data);
    const int height = framebuffer_height(data);
    return PixelBox{edge(std::floor((box.x0 - origin.x) * scale.x), width),
                    edge(std::floor((box.y0 - origin.y) * scale.y), height),
                    edge(std::ceil((box.x1 - origin.x) * scale.x), width),
                    edge(std::ceil((box.y1 - origin.y) * scale.y), height)};
}

} // namespace

bool PictureDamage::same(const Triangle& a, const Triangle& b) {
    static_assert(sizeof(ImDrawVert) == 20, "vertices compared byte for byte have no padding");
    return std::memcmp(a.corner, b.corner, sizeof a.corner) == 0 &&
           std::memcmp(&a.clip, &b.clip, sizeof a.clip) == 0 && a.texture == b.texture &&
           a.texture_version == b.texture_version;
}

void PictureDamage::resolve(const ImDrawList& list, const TextureVersion& version, Triangles& out) {
    out.clear();
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback != nullptr) continue;
        const std::uint64_t texture_version = version ? version(command.TextureId) : 0;
        const std::size_t end = std::min<std::size_t>(
            command.IdxOffset + command.ElemCount, static_cast<std::size_t>(list.IdxBuffer.Size));
        for (std::size_t at = command.IdxOffset; at + 3 <= end; at += 3) {
            Triangle triangle;
            for (int corner = 0; corner < 3; ++corner) {
                const std::size_t index =
                    command.VtxOffset + list.IdxBuffer[static_cast<int>(at) + corner];
                triangle.corner[corner] = index < static_cast<std::size_t>(list.VtxBuffer.Size)
                                              ? list.VtxBuffer[static_cast<int>(index)]
                                              : ImDrawVert{};
            }
            triangle.clip = command.ClipRect;
            triangle.texture = command.TextureId;
            triangle.texture_version = texture_version;
            out.push_back(triangle);
        }
    }
}

DamageList PictureDamage::record(const ImDrawData& data, const TextureVersion& texture_version) {
    bool callbacks = false;
    spare_.resize(static_cast<std::size_t>(std::max(data.CmdListsCount, 0)));
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        for (const ImDrawCmd& command : list.CmdBuffer)
            callbacks = callbacks || command.UserCallback != nullptr;
        resolve(list, texture_version, spare_[static_cast<std::size_t>(i)]);
    }

    const bool comparable =
        known_ && !callbacks && lists_.size() == spare_.size() &&
        data.DisplayPos.x == display_pos_.x && data.DisplayPos.y == display_pos_.y &&
        data.DisplaySize.x == display_size_.x && data.DisplaySize.y == display_size_.y &&
        data.FramebufferScale.x == scale_.x && data.FramebufferScale.y == scale_.y;
    DamageList changed;
    if (comparable) {
        const auto box_of = [](const Triangle& triangle) {
            Box box{triangle.corner[0].pos.x, triangle.corner[0].pos.y, triangle.corner[0].pos.x,
                    triangle.corner[0].pos.y};
            for (const ImDrawVert& corner : triangle.corner) {
                box.x0 = std::min(box.x0, corner.pos.x);
                box.y0 = std::min(box.y0, corner.pos.y);
                box.x1 = std::max(box.x1, corner.pos.x);
                box.y1 = std::max(box.y1, corner.pos.y);
            }
            box.x0 = std::max(box.x0 - damage_margin, triangle.clip.x);
            box.y0 = std::max(box.y0 - damage_margin, triangle.clip.y);
            box.x1 = std::min(box.x1 + damage_margin, triangle.clip.z);
            box.y1 = std::min(box.y1 + damage_margin, triangle.clip.w);
            return box;
        };
        const auto grow = [&](DamageList& list, const Box& box) {
            if (!box.empty()) list.add(pixels_of(box, data));
        };
        for (std::size_t i = 0; i < spare_.size(); ++i) {
            const Triangles& before = lists_[i];
            const Triangles& after = spare_[i];
            // What changed lies between the longest common start and the longest common end;
            // when that middle kept its length (a colour, a moved bar, a reading of as many
            // characters), only the triangles that differ count.
            const std::size_t shorter = std::min(before.size(), after.size());
            std::size_t head = 0;
            while (head < shorter && same(before[head], after[head]))
                ++head;
            std::size_t tail = 0;
            while (tail < shorter - head &&
                   same(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
                ++tail;
            const std::size_t before_end = before.size() - tail;
            const std::size_t after_end = after.size() - tail;
            if (before_end - head == after_end - head) {
                for (std::size_t k = head; k < before_end; ++k) {
                    if (same(before[k], after[k])) continue;
                    grow(changed, box_of(before[k]));
                    grow(changed, box_of(after[k]));
                }
            } else {
                for (std::size_t k = head; k < before_end; ++k)
                    grow(changed, box_of(before[k]));
                for (std::size_t k = head; k < after_end; ++k)
                    grow(changed, box_of(after[k]));
            }
        }
    }

    lists_.swap(spare_);
    display_pos_ = data.DisplayPos;
    display_size_ = data.DisplaySize;
    scale_ = data.FramebufferScale;
    known_ = !callbacks;
    if (!comparable) {
        changed.clear();
        changed.add(whole_display(data));
    }
    return changed;
}

PixelBox whole_display(const ImDrawData& data) {
    return PixelBox{0, 0, framebuffer_width(data), framebuffer_height(data)};
}

DamageArea area_of(const PixelBox& box, const ImDrawData& data) {
    const ImVec2 scale = data.FramebufferScale;
    const ImVec2 origin = data.DisplayPos;
    return DamageArea{ImVec2(origin.x + static_cast<float>(box.x0) / scale.x,
                             origin.y + static_cast<float>(box.y0) / scale.y),
                      ImVec2(origin.x + static_cast<float>(box.x1) / scale.x,
                             origin.y + static_cast<float>(box.y1) / scale.y)};
}

void clip_draw_data_to(ImDrawData& data, const DamageArea& area) {
    for (int i = 0; i < data.CmdListsCount; ++i) {
        for (ImDrawCmd& command : data.CmdLists[i]->CmdBuffer) {
            ImVec4& clip = command.ClipRect;
            clip.x = std::max(clip.x, area.min.x);
            clip.y = std::max(clip.y, area.min.y);
            clip.z = std::min(clip.z, area.max.x);
            clip.w = std::min(clip.w, area.max.y);
        }
    }
}

} // namespace kovarel
