#include "platform/gui/fonts/fonts.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/fonts/color_emoji.h"
#include "platform/gui/fonts/console_glyphs.h"
#include "platform/gui/fonts/font_atlas_cache.h"
#include "platform/gui/fonts/font_coverage.h"
#include "platform/gui/fonts/font_locator.h"
#include "platform/gui/fonts/whole_texel_coordinates.h"
#include "platform/gui/host/startup_trace.h"

namespace kovarel {
namespace {

// The sizes the windows draw with; each costs atlas space and start-up time.
constexpr float regular_sizes[] = {9, 10, 11, 12, 13, 14, 16, 18, 22, 36};
constexpr float bold_sizes[] = {11, 12, 13, 14, 16, 18, 22, 36};
constexpr float mono_sizes[] = {11, 13, 22};
// A pictograph is this fraction of the line height.
constexpr float emoji_scale = 0.92f;
// The cached atlas, in the user's cache folder. Bump atlas_recipe whenever the way the atlas is
// built changes without any of the inputs named in its key changing.
constexpr const char* atlas_cache_file_name = "font_atlas.bin";
constexpr int atlas_recipe = 3;
constexpr FontRole loaded_font_roles[] = {FontRole::Regular, FontRole::Bold, FontRole::Mono,
                                          FontRole::Symbols, FontRole::ColorEmoji};

struct LoadedFont {
    FontFace face;
    float size;
    ImFont* font;
};

// What the atlas's fonts point into: file bytes and glyph ranges stay alive as long as the
// process, as ImGui reads them while building and keeps pointers to them.
struct FontRegistry {
    std::vector<std::unique_ptr<std::vector<char>>> files;
    std::vector<std::unique_ptr<std::vector<ImWchar>>> ranges;
    std::vector<LoadedFont> fonts;
};

FontRegistry& registry() {
    static FontRegistry instance;
    return instance;
}

std::span<const float> sizes_of(FontFace face) {
    switch (face) {
    case FontFace::Regular:
        return regular_sizes;
    case FontFace::Bold:
        return bold_sizes;
    case FontFace::Mono:
        return mono_sizes;
    }
    return {};
}

FontRole role_of(FontFace face) {
    switch (face) {
    case FontFace::Regular:
        return FontRole::Regular;
    case FontFace::Bold:
        return FontRole::Bold;
    case FontFace::Mono:
        return FontRole::Mono;
    }
    return FontRole::Regular;
}

// The path of the font file of each role, nothing for a family not installed.
struct FontPaths {
    std::optional<std::string> of[std::size(loaded_font_roles)];
    const std::optional<std::string>& operator[](FontRole role) const {
        return of[static_cast<int>(role)];
    }
};

FontPaths locate_fonts() {
    FontPaths paths;
    for (FontRole role : loaded_font_roles)
        paths.of[static_cast<int>(role)] = locate_font(role);
    return paths;
}

std::filesystem::path path_of(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The whole file, kept by the registry; nothing when it cannot be read.
std::vector<char>* read_font_file(const std::optional<std::string>& path) {
    if (!path) return nullptr;
    std::ifstream in(path_of(*path), std::ios::binary);
    auto bytes = std::make_unique<std::vector<char>>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return nullptr;
    if (bytes->empty()) return nullptr;
    registry().files.push_back(std::move(bytes));
    return registry().files.back().get();
}

// Everything the built atlas depends on, as text: the font files' identities, the sizes of
// each face, the characters asked for and the pictographs' scale. A cached atlas is used only
// under the same key.
std::string cache_key(const FontPaths& paths) {
    std::string key = "recipe " + std::to_string(atlas_recipe) + "\n";
    for (FontRole role : loaded_font_roles) {
        key += std::string(font_family(role)) + ": ";
        key += paths[role] ? font_file_identity(path_of(*paths[role])) : std::string("none");
        key += "\n";
    }
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        key += "sizes";
        for (float size : sizes_of(face))
            key += " " + std::to_string(size);
        key += "\n";
    }
    key += "default " + std::to_string(default_font_size) + "\nranges";
    for (ImWchar c : text_glyph_ranges(paths[FontRole::ColorEmoji].has_value()))
        key += " " + std::to_string(static_cast<unsigned>(c));
    key += "\ncolour";
    for (char32_t c : color_emoji_codepoints())
        key += " " + std::to_string(static_cast<unsigned>(c));
    key += "\nscale " + std::to_string(emoji_scale) + "\n";
    return key;
}

const ImWchar* keep_ranges(std::vector<ImWchar> ranges) {
    registry().ranges.push_back(std::make_unique<std::vector<ImWchar>>(std::move(ranges)));
    return registry().ranges.back()->data();
}

ImFont* add_from_memory(ImFontAtlas& atlas, std::vector<char>& file, float size,
                        const ImWchar* ranges, bool merge) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.OversampleV = 1;
    return atlas.AddFontFromMemoryTTF(file.data(), static_cast<int>(file.size()), size, &config,
                                      ranges);
}

struct PendingEmoji {
    int rect;
    ImFont* font;
    char32_t codepoint;
    RgbaImage image;
};

// Reserves one atlas rectangle per pictograph for `font`, rendered at its line height.
void reserve_emoji(ImFontAtlas& atlas, ImFont* font, float size, const ColorEmojiFont& emoji,
                   std::vector<PendingEmoji>& pending) {
    const int height = std::max(1, static_cast<int>(std::lround(size * emoji_scale)));
    // Whole-pixel offsets: a pictograph placed between pixels is filtered by GL and snapped by
    // the software renderer, and the two pictures differ. The pixel to spare follows it.
    const float offset_y = std::round((size - static_cast<float>(height)) * 0.5f);
    for (char32_t codepoint : color_emoji_codepoints()) {
        std::optional<RgbaImage> image = emoji.render(codepoint, height);
        if (!image) continue;
        const int rect = atlas.AddCustomRectFontGlyph(
            font, static_cast<ImWchar>(codepoint), image->width, image->height,
            static_cast<float>(image->width) + 1.0f, ImVec2(0.0f, offset_y));
        pending.push_back({rect, font, codepoint, std::move(*image)});
    }
}

// Copies the pictographs into the built atlas and marks their glyphs as coloured.
void paint_emoji(ImFontAtlas& atlas, const std::vector<PendingEmoji>& pending) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    for (const PendingEmoji& emoji : pending) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(emoji.rect);
        if (!rect->IsPacked()) continue;
        for (int y = 0; y < emoji.image.height; ++y) {
            const std::uint8_t* from =
                &emoji.image.pixels[static_cast<std::size_t>(y) * emoji.image.width * 4];
            unsigned char* to =
                pixels + (static_cast<std::size_t>(rect->Y + y) * width + rect->X) * 4;
            std::copy(from, from + emoji.image.width * 4, to);
        }
        const ImFontGlyph* glyph =
            emoji.font->FindGlyphNoFallback(static_cast<ImWchar>(emoji.codepoint));
        if (glyph != nullptr) const_cast<ImFontGlyph*>(glyph)->Colored = 1;
    }
}

// Rasterises every face and size and paints the pictographs into the atlas.
FontAtlasBuild build_fresh(ImFontAtlas& atlas, const FontPaths& paths) {
    FontAtlasBuild result;
    std::vector<char>* text_files[3] = {read_font_file(paths[FontRole::Regular]),
                                        read_font_file(paths[FontRole::Bold]),
                                        read_font_file(paths[FontRole::Mono])};
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        if (text_files[static_cast<int>(face)] == nullptr) {
            result.error = std::string("font not found: ") + font_family(role_of(face));
            return result;
        }
    }
    std::vector<char>* symbol_file = read_font_file(paths[FontRole::Symbols]);
    std::unique_ptr<ColorEmojiFont> emoji;
    if (const std::optional<std::string>& path = paths[FontRole::ColorEmoji]) {
        emoji = ColorEmojiFont::open(*path);
    }
    startup_mark("font files read");
    const ImWchar* text_ranges = keep_ranges(text_glyph_ranges(emoji != nullptr));

    // Per face, the fallbacks merged under it: what the face lacks from the regular face (for
    // bold and mono), then what is still missing from the symbol font.
    struct Fallback {
        std::vector<char>* file;
        const ImWchar* ranges;
    };
    std::vector<Fallback> fallbacks[3];
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        std::vector<ImWchar> missing =
            uncovered_ranges(*text_files[static_cast<int>(face)], text_ranges);
        if (face != FontFace::Regular && !ranges_empty(missing)) {
            std::vector<ImWchar> still = uncovered_ranges(*text_files[0], missing.data());
            fallbacks[static_cast<int>(face)].push_back(
                {text_files[0], keep_ranges(std::move(missing))});
            missing = std::move(still);
        }
        if (symbol_file != nullptr && !ranges_empty(missing)) {
            fallbacks[static_cast<int>(face)].push_back(
                {symbol_file, keep_ranges(std::move(missing))});
        }
    }

    startup_mark("font coverage found");
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    std::vector<PendingEmoji> pending;
    auto add_face_size = [&](FontFace face, float size) {
        ImFont* font =
            add_from_memory(atlas, *text_files[static_cast<int>(face)], size, text_ranges, false);
        if (font == nullptr) return;
        for (const Fallback& fallback : fallbacks[static_cast<int>(face)]) {
            add_from_memory(atlas, *fallback.file, size, fallback.ranges, true);
        }
        if (emoji) reserve_emoji(atlas, font, size, *emoji, pending);
        registry().fonts.push_back({face, size, font});
    };
    // The standard text comes first: ImGui draws with the atlas's first font by default.
    add_face_size(FontFace::Regular, default_font_size);
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        for (float size : sizes_of(face)) {
            if (face == FontFace::Regular && size == default_font_size) continue;
            add_face_size(face, size);
        }
    }
    startup_mark("pictographs rendered");
    if (!atlas.Build()) {
        result.error = "the font atlas cannot be built";
        registry().fonts.clear();
        return result;
    }
    land_glyphs_on_whole_texels(atlas);
    startup_mark("font atlas built");
    paint_emoji(atlas, pending);
    startup_mark("pictographs painted");
    result.ok = true;
    return result;
}

// The registry's fonts of an atlas loaded from the cache, from the tags saved with them.
bool register_cached_fonts(ImFontAtlas& atlas, const std::vector<int>& tags) {
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        const int tag = tags[static_cast<std::size_t>(i)];
        if (tag < 0 || tag > static_cast<int>(FontFace::Mono)) return false;
        registry().fonts.push_back(
            {static_cast<FontFace>(tag), atlas.Fonts[i]->FontSize, atlas.Fonts[i]});
    }
    return !registry().fonts.empty();
}

} // namespace

FontAtlasBuild build_font_atlas(ImFontAtlas& atlas,
                                const std::optional<std::filesystem::path>& cache_folder) {
    registry().fonts.clear();
    const FontPaths paths = locate_fonts();
    startup_mark("fonts located");
    std::string key;
    std::filesystem::path cache_file;
    if (cache_folder) {
        key = cache_key(paths);
        cache_file = *cache_folder / atlas_cache_file_name;
        const FontAtlasCacheRead cached = load_font_atlas_cache(cache_file, key, atlas);
        if (cached.ok && register_cached_fonts(atlas, cached.font_tags)) {
            startup_mark("font atlas loaded from the cache");
            FontAtlasBuild result;
            result.ok = true;
            result.from_cache = true;
            return result;
        }
        registry().fonts.clear();
        atlas.Clear();
        startup_mark(("font atlas cache not used: " + cached.error).c_str());
    }
    FontAtlasBuild result = build_fresh(atlas, paths);
    if (!result) {
        build_builtin_font_atlas(atlas);
        return result;
    }
    if (result && cache_folder) {
        std::vector<int> tags;
        for (const LoadedFont& loaded : registry().fonts)
            tags.push_back(static_cast<int>(loaded.face));
        if (tags.size() == static_cast<std::size_t>(atlas.Fonts.Size)) {
            result.saved_to_cache = save_font_atlas_cache(cache_file, key, atlas, tags);
            startup_mark("font atlas saved to the cache");
        }
    }
    return result;
}

void build_builtin_font_atlas(ImFontAtlas& atlas) {
    registry().fonts.clear();
    atlas.Clear();
    std::vector<float> sizes{default_font_size};
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono})
        for (float size : sizes_of(face))
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
    // The first font is the one ImGui draws with by default: the standard size.
    for (float size : sizes) {
        ImFontConfig config;
        config.SizePixels = size;
        ImFont* built_in = atlas.AddFontDefault(&config);
        for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
            const std::span<const float> face_sizes = sizes_of(face);
            if (std::find(face_sizes.begin(), face_sizes.end(), size) != face_sizes.end())
                registry().fonts.push_back({face, size, built_in});
        }
    }
    atlas.Build();
    land_glyphs_on_whole_texels(atlas);
}

ImFont* font(FontFace face, float size) {
    ImFont* nearest = nullptr;
    float distance = 0.0f;
    for (const LoadedFont& loaded : registry().fonts) {
        if (loaded.face != face) continue;
        const float d = std::fabs(loaded.size - size);
        if (nearest == nullptr || d < distance) {
            nearest = loaded.font;
            distance = d;
        }
    }
    return nearest;
}

std::span<const float> font_sizes(FontFace face) {
    return sizes_of(face);
}

} // namespace kovarel
