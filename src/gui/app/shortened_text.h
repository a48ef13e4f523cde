#pragma once
// A line of text cut to the room it has, ending in "…" when cut, measured by the caller's font.
#include <functional>
#include <string>
#include <string_view>

namespace kovarel {

inline constexpr std::string_view ellipsis = "…";

// Width of a piece of text as it would be drawn.
using TextMeasure = std::function<float(std::string_view)>;

// `text` whole when it fits in `width`; else its longest beginning (whole UTF-8 characters,
// spaces at its end dropped) followed by "…" that fits; "…" alone when no character fits
// beside it, and nothing when even that does not fit.
std::string shortened_to_width(std::string_view text, float width, const TextMeasure& measure);

} // namespace kovarel
