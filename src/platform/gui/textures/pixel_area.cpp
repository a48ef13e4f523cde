#include "platform/gui/textures/pixel_area.h"

#include <cstddef>

namespace kovarel {

std::optional<std::string> texture_size_error(int width, int height, int max_size) {
    if (width <= 0 || height <= 0 || width > max_size || height > max_size) {
        return "texture size " + std::to_string(width) + "x" + std::to_string(height) +
               " outside 1.." + std::to_string(max_size);
    }
    return std::nullopt;
}

std::optional<std::string> pixel_area_error(int width, int height, const PixelArea& area) {
    const bool inside = area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 &&
                        area.width <= width - area.x && area.height <= height - area.y;
    if (!inside) {
        return "area " + std::to_string(area.width) + "x" + std::to_string(area.height) + " at " +
               std::to_string(area.x) + "," + std::to_string(area.y) + " outside the " +
               std::to_string(width) + "x" + std::to_string(height) + " texture";
    }
    const int row_length = area.row_length == 0 ? area.width : area.row_length;
    if (row_length < area.width) {
        return "row length " + std::to_string(row_length) + " shorter than the area's width";
    }
    const std::size_t needed =
        (static_cast<std::size_t>(area.height - 1) * static_cast<std::size_t>(row_length) +
         static_cast<std::size_t>(area.width)) *
        4;
    if (area.pixels.size() < needed) {
        return std::to_string(area.pixels.size()) + " bytes of pixels for an area needing " +
               std::to_string(needed);
    }
    return std::nullopt;
}

} // namespace kovarel
