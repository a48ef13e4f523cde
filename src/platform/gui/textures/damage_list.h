#pragma once
// The few rectangles of a window drawn again in one present. A window whose changes lie far
// apart (the spectrum plot and the waterfall, with the heading and controls between them) is
// drawn again in each of them, not in one rectangle spanning what lies between; changes close
// together are one rectangle, as a second pass over the window's draw data costs more than
// drawing the small gap.
#include <array>
#include <cstddef>
#include <span>

namespace kovarel {

// Whole framebuffer pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The most rectangles a window is drawn in: each one is one more pass over its draw data.
inline constexpr std::size_t most_damage_boxes = 6;

// What a second pass costs (culling the window's triangles again, one more rectangle sent to
// the display), counted in pixels drawn: two boxes that would cost no more than this to draw
// as one, gap included, are drawn as one.
inline constexpr long pass_cost_pixels = 4096;

// Boxes that never overlap (a pixel drawn twice would blend its translucent parts twice), none
// two of which would be cheaper drawn as one, at most most_damage_boxes of them: beyond that
// the two whose union adds the fewest pixels are merged.
class DamageList {
  public:
    void add(const PixelBox& box);
    void clear() { count_ = 0; }

    std::span<const PixelBox> boxes() const { return {boxes_.data(), count_}; }
    bool empty() const { return count_ == 0; }
    long pixels() const;
    PixelBox bounds() const; // the smallest box holding them all, empty when there are none

  private:
    void settle(std::size_t at);
    void remove(std::size_t at);

    // One more than the bound: a box is added before the two cheapest are merged.
    std::array<PixelBox, most_damage_boxes + 1> boxes_{};
    std::size_t count_ = 0;
};

// Pixels that drawing `a` and `b` as their union adds to drawing them apart.
long merge_cost(const PixelBox& a, const PixelBox& b);

} // namespace kovarel
