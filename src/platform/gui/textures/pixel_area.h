#pragma once
// Checks shared by every host before a texture is created or written, so a wrong size or a short
// buffer is an error text rather than a read past the caller's pixels.
#include <optional>
#include <string>

#include "platform/gui/viewport_host.h"

namespace kovarel {

// Why a width x height texture cannot be created on a renderer whose largest side is
// `max_size`; none when it can.
std::optional<std::string> texture_size_error(int width, int height, int max_size);

// Why `area` cannot be written into a width x height texture (outside it, or fewer pixels
// than its rows need); none when it can.
std::optional<std::string> pixel_area_error(int width, int height, const PixelArea& area);

} // namespace kovarel
