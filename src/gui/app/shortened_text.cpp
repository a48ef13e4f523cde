#include "gui/app/shortened_text.h"

#include <cstddef>
#include <vector>

namespace kovarel {

namespace {
bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where each character ends, in bytes: the lengths at which the text may be cut.
std::vector<std::size_t> character_ends(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || !continuation_byte(text[i])) ends.push_back(i);
    return ends;
}

std::string cut_with_ellipsis(std::string_view text, std::size_t length) {
    std::string_view kept = text.substr(0, length);
    while (!kept.empty() && kept.back() == ' ')
        kept.remove_suffix(1);
    return std::string(kept) + std::string(ellipsis);
}
} // namespace

std::string shortened_to_width(std::string_view text, float width, const TextMeasure& measure) {
    if (measure(text) <= width) return std::string(text);
    if (measure(ellipsis) > width) return {};
    // The widths grow with the length kept: the longest that fits is found by halving.
    const std::vector<std::size_t> ends = character_ends(text);
    std::size_t fitting = 0; // characters kept
    std::size_t low = 1;
    std::size_t high = ends.size();
    while (low <= high) {
        const std::size_t middle = low + (high - low) / 2;
        if (measure(cut_with_ellipsis(text, ends[middle - 1])) <= width) {
            fitting = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return cut_with_ellipsis(text, fitting == 0 ? 0 : ends[fitting - 1]);
}

} // namespace kovarel
