// fontconfig always answers with some font: the answer counts only when its family is the one
// asked for.
#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/gui/fonts/font_locator.h"

namespace kovarel {
namespace {

// `pattern` is what fontconfig searches with; `family` is the exact name has_family demands of the
// answer.
struct FontQuery {
    const char* family;
    const char* pattern;
};

FontQuery query_of(FontRole role) {
    switch (role) {
    case FontRole::Regular:
        return {"DejaVu Sans", "DejaVu Sans:style=Book"};
    case FontRole::Bold:
        return {"DejaVu Sans", "DejaVu Sans:style=Bold"};
    case FontRole::Mono:
        return {"DejaVu Sans Mono", "DejaVu Sans Mono:style=Book"};
    case FontRole::ColorEmoji:
        return {"Noto Color Emoji", "Noto Color Emoji"};
    case FontRole::Symbols:
        return {"Symbola", "Symbola"};
    }
    return {"", ""};
}

bool has_family(FcPattern* pattern, std::string_view family) {
    FcChar8* value = nullptr;
    // A font can carry several family names, so each is compared until fontconfig reports no
    // further index. The strings belong to the pattern and are not freed here.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (family == reinterpret_cast<const char*>(value)) return true;
    }
    return false;
}

} // namespace

const char* font_family(FontRole role) {
    return query_of(role).family;
}

std::optional<std::string> locate_font(FontRole role) {
    const FontQuery query = query_of(role);
    if (FcInit() == FcFalse) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query.pattern));
    if (pattern == nullptr) return std::nullopt;
    // Both substitutions must run before FcFontMatch: the first applies the configuration's rules,
    // the second fills in defaults the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The match is a pattern of its own, so the query can go now, before the early return below.
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;

    std::optional<std::string> path;
    FcChar8* file = nullptr;
    if (has_family(match, query.family) &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Copied into the string before FcPatternDestroy(match), as the file name lives inside
        // `match`.
        path = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    return path;
}

} // namespace kovarel
