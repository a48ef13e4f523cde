/*
 * Opens a font from memory with FreeType, asks it for each wanted character and gathers those it
 * lacks into ranges, a run of neighbours becoming one pair.
 */
#include "platform/gui/fonts/font_coverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kovarel {

std::vector<ImWchar> uncovered_ranges(const std::vector<char>& file, const ImWchar* ranges) {
    std::vector<ImWchar> missing;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const bool opened = FT_Init_FreeType(&library) == 0 &&
                        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.data()),
                                           static_cast<FT_Long>(file.size()), 0, &face) == 0;
    if (opened) {
        for (const ImWchar* range = ranges; range[0] != 0; range += 2) {
            // unsigned is wider than a 16-bit ImWchar, so a range that ends at 0xFFFF still ends
            // the loop.
            for (unsigned c = range[0]; c <= range[1]; ++c) {
                if (FT_Get_Char_Index(face, c) != 0) continue;
                // The last element is always the end of the newest pair: lacking 65, 66 and 70
                // gives 65,65, then 65,66, then 65,66,70,70.
                if (!missing.empty() && missing.back() + 1 == c) {
                    missing.back() = static_cast<ImWchar>(c); // extends the last range
                } else {
                    missing.push_back(static_cast<ImWchar>(c));
                    missing.push_back(static_cast<ImWchar>(c));
                }
            }
        }
    }
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    missing.push_back(0);
    return missing;
}

} // namespace kovarel
