#pragma once
// Pieces of the metering windows' drawing.
#include <cstdint>

#include <imgui.h>

#include "gui/metering/meter_scale.h"

namespace kovarel {

class ConsoleActions;

// A group drawn inside a frame in the desktop's frame colours: the content goes between the
// constructor and the destructor, inset by the frame's margin.
class FramedGroup {
  public:
    explicit FramedGroup(float width);
    ~FramedGroup();
    FramedGroup(const FramedGroup&) = delete;
    FramedGroup& operator=(const FramedGroup&) = delete;
    // The width available to the content.
    float inner_width() const { return inner_width_; }

  private:
    ImVec2 top_left_;
    float width_;
    float inner_width_;
};

// One bar meter `width` wide: title and reading, then the 24-segment bar.
void bar_meter(const ConsoleActions& app, const MeterScale& scale, std::uint8_t raw, float width);

} // namespace kovarel
