#include "platform/gui/textures/damage_list.h"

#include <algorithm>
#include <limits>

namespace kovarel {
namespace {

PixelBox united(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox common(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool drawn_as_one(const PixelBox& a, const PixelBox& b) {
    return !common(a, b).empty() || merge_cost(a, b) <= pass_cost_pixels;
}

} // namespace

long merge_cost(const PixelBox& a, const PixelBox& b) {
    return united(a, b).area() - a.area() - b.area() + common(a, b).area();
}

void DamageList::remove(std::size_t at) {
    boxes_[at] = boxes_[count_ - 1];
    --count_;
}

// The box at `at` takes in every other one it overlaps or is cheaper drawn with, each union
// checked again against the rest.
void DamageList::settle(std::size_t at) {
    for (std::size_t other = 0; other < count_;) {
        if (other == at || !drawn_as_one(boxes_[at], boxes_[other])) {
            ++other;
            continue;
        }
        boxes_[at] = united(boxes_[at], boxes_[other]);
        if (at == count_ - 1) at = other;
        remove(other);
        other = 0;
    }
}

void DamageList::add(const PixelBox& box) {
    if (box.empty()) return;
    boxes_[count_] = box;
    ++count_;
    settle(count_ - 1);
    if (count_ <= most_damage_boxes) return;
    std::size_t keep = 0;
    std::size_t merged = 1;
    long cheapest = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < count_; ++i)
        for (std::size_t j = i + 1; j < count_; ++j)
            if (const long cost = merge_cost(boxes_[i], boxes_[j]); cost < cheapest) {
                cheapest = cost;
                keep = i;
                merged = j;
            }
    boxes_[keep] = united(boxes_[keep], boxes_[merged]);
    remove(merged); // keep < merged: the box kept stays where it is
    settle(keep);
}

long DamageList::pixels() const {
    long total = 0;
    for (const PixelBox& box : boxes())
        total += box.area();
    return total;
}

PixelBox DamageList::bounds() const {
    if (count_ == 0) return {};
    PixelBox all = boxes_[0];
    for (const PixelBox& box : boxes())
        all = united(all, box);
    return all;
}

} // namespace kovarel
