// A line cut to its room: whole when it fits, else whole characters and "…" within the width.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "gui/app/shortened_text.h"

namespace kovarel {
namespace {

// A font of fixed advance: 7 points a character, however many bytes it takes. A character cut
// short (a lead byte without all its continuation bytes) is drawn as a narrower stand-in, 3
// points, as a proportional font may: a cut inside a character would then seem to fit.
float fixed_advance(std::string_view text) {
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::size_t present = 1;
        while (present < length && i + present < text.size() &&
               (static_cast<unsigned char>(text[i + present]) & 0xC0) == 0x80)
            ++present;
        width += present == length ? 7.0f : 3.0f;
        i += present;
    }
    return width;
}

struct ShortenCase {
    const char* what;
    const char* text;
    float width;
    const char* shown;
};

const ShortenCase shorten_cases[] = {
    {"fits with room to spare", "ONLINE (COM7)", 200.0f, "ONLINE (COM7)"},
    {"fits exactly", "ONLINE", 42.0f, "ONLINE"},
    {"one character too long", "ONLINE", 41.0f, "ONLI…"},
    {"cut inside the port's path", "ONLINE (/dev/ttyUSB0)", 70.0f, "ONLINE (/…"},
    {"a space before the cut is dropped", "ONLINE (Icom", 56.0f, "ONLINE…"},
    {"a two-byte letter is kept whole or not at all", "Prêt sur COM7", 28.0f, "Prê…"},
    {"a two-byte letter is not split", "Prêt sur COM7", 24.0f, "Pr…"},
    {"room for the ellipsis alone", "ONLINE", 7.0f, "…"},
    {"no room at all", "ONLINE", 6.0f, ""},
    {"no width", "ONLINE", 0.0f, ""},
};

TEST(ShortenedText, FitsItsWidthAndEndsInAnEllipsisWhenCut) {
    for (const ShortenCase& c : shorten_cases) {
        const std::string shown = shortened_to_width(c.text, c.width, fixed_advance);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_LE(fixed_advance(shown), c.width) << c.what;
    }
}

} // namespace
} // namespace kovarel
