/*
 * Walks the fonts in atlas order, keeps the first holder of each distinct table and makes later
 * equal ones alias it. The object must be destroyed before the atlas, whose fonts would otherwise
 * free a shared table twice.
 */
#include "platform/gui/fonts/shared_glyph_lookup.h"

#include <algorithm>

namespace kovarel {

namespace {

bool same_table(const ImVector<ImWchar>& a, const ImVector<ImWchar>& b) {
    return a.Size == b.Size && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace

SharedGlyphLookup::SharedGlyphLookup(ImFontAtlas& atlas) {
    std::vector<ImFont*> owners;
    for (ImFont* font : atlas.Fonts) {
        if (font->IndexLookup.Size == 0) continue;
        const auto owner = std::find_if(owners.begin(), owners.end(), [&](const ImFont* o) {
            return same_table(o->IndexLookup, font->IndexLookup);
        });
        if (owner == owners.end()) {
            owners.push_back(font);
            continue;
        }
        // Counted first, since clear() zeroes the size.
        bytes_freed_ += static_cast<std::size_t>(font->IndexLookup.size_in_bytes());
        font->IndexLookup.clear(); // frees its copy
        // The fields are set by hand because assigning an ImVector would copy the table.
        font->IndexLookup.Data = (*owner)->IndexLookup.Data;
        font->IndexLookup.Size = (*owner)->IndexLookup.Size;
        font->IndexLookup.Capacity = (*owner)->IndexLookup.Size;
        borrowers_.push_back(font);
    }
}

SharedGlyphLookup::~SharedGlyphLookup() {
    for (ImFont* font : borrowers_) {
        // Not clear(), which would free the owner's table.
        font->IndexLookup.Data = nullptr;
        font->IndexLookup.Size = 0;
        font->IndexLookup.Capacity = 0;
    }
}

} // namespace kovarel
