// The cached font atlas: what is saved loads back the same, glyph for glyph and pixel for
// pixel, and a file that does not match or is damaged loads nothing.
#include "platform/gui/fonts/font_atlas_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gui/fonts/fonts.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;

// One folder per test and process: the tests run in parallel, and two builds' suites may run on
// the same machine at once.
fs::path fresh_folder(const std::string& name) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path folder = fs::temp_directory_path() / ("kovarel_font_cache_" + name + "_" + test +
                                                         "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<char> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int index_of(const ImFontAtlas& atlas, const ImFont* font) {
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        if (atlas.Fonts[i] == font) return i;
    }
    return -1;
}

bool same_vec2(ImVec2 a, ImVec2 b) {
    return a.x == b.x && a.y == b.y;
}

// Everything of the atlas that drawing reads: pixels, UVs, rectangles, and every font's
// metrics, glyphs and lookup tables.
void expect_same_atlas(ImFontAtlas& fresh, ImFontAtlas& loaded) {
    unsigned char* fresh_pixels = nullptr;
    unsigned char* loaded_pixels = nullptr;
    int fresh_width = 0, fresh_height = 0, loaded_width = 0, loaded_height = 0;
    fresh.GetTexDataAsRGBA32(&fresh_pixels, &fresh_width, &fresh_height);
    loaded.GetTexDataAsRGBA32(&loaded_pixels, &loaded_width, &loaded_height);
    ASSERT_EQ(fresh_width, loaded_width);
    ASSERT_EQ(fresh_height, loaded_height);
    EXPECT_EQ(std::memcmp(fresh_pixels, loaded_pixels,
                          static_cast<std::size_t>(fresh_width) * fresh_height * 4),
              0);
    EXPECT_TRUE(loaded.IsBuilt());
    EXPECT_EQ(fresh.Flags, loaded.Flags);
    EXPECT_EQ(fresh.TexPixelsUseColors, loaded.TexPixelsUseColors);
    EXPECT_TRUE(same_vec2(fresh.TexUvScale, loaded.TexUvScale));
    EXPECT_TRUE(same_vec2(fresh.TexUvWhitePixel, loaded.TexUvWhitePixel));
    EXPECT_EQ(std::memcmp(fresh.TexUvLines, loaded.TexUvLines, sizeof(fresh.TexUvLines)), 0);
    EXPECT_EQ(fresh.PackIdMouseCursors, loaded.PackIdMouseCursors);
    EXPECT_EQ(fresh.PackIdLines, loaded.PackIdLines);

    ASSERT_EQ(fresh.CustomRects.Size, loaded.CustomRects.Size);
    for (int i = 0; i < fresh.CustomRects.Size; ++i) {
        const ImFontAtlasCustomRect& a = fresh.CustomRects[i];
        const ImFontAtlasCustomRect& b = loaded.CustomRects[i];
        SCOPED_TRACE("rectangle " + std::to_string(i));
        EXPECT_EQ(a.Width, b.Width);
        EXPECT_EQ(a.Height, b.Height);
        EXPECT_EQ(a.X, b.X);
        EXPECT_EQ(a.Y, b.Y);
        EXPECT_EQ(a.GlyphID, b.GlyphID);
        EXPECT_EQ(a.GlyphAdvanceX, b.GlyphAdvanceX);
        EXPECT_TRUE(same_vec2(a.GlyphOffset, b.GlyphOffset));
        EXPECT_EQ(index_of(fresh, a.Font), index_of(loaded, b.Font));
    }

    ASSERT_EQ(fresh.Fonts.Size, loaded.Fonts.Size);
    for (int f = 0; f < fresh.Fonts.Size; ++f) {
        const ImFont& a = *fresh.Fonts[f];
        const ImFont& b = *loaded.Fonts[f];
        SCOPED_TRACE("font " + std::to_string(f));
        EXPECT_TRUE(b.IsLoaded());
        EXPECT_EQ(a.FontSize, b.FontSize);
        EXPECT_EQ(a.Scale, b.Scale);
        EXPECT_EQ(a.Ascent, b.Ascent);
        EXPECT_EQ(a.Descent, b.Descent);
        EXPECT_EQ(a.FallbackChar, b.FallbackChar);
        EXPECT_EQ(a.EllipsisChar, b.EllipsisChar);
        EXPECT_EQ(a.DotChar, b.DotChar);
        EXPECT_EQ(a.FallbackAdvanceX, b.FallbackAdvanceX);
        EXPECT_EQ(a.MetricsTotalSurface, b.MetricsTotalSurface);
        ASSERT_NE(b.FallbackGlyph, nullptr);
        EXPECT_EQ(a.FallbackGlyph->Codepoint, b.FallbackGlyph->Codepoint);
        EXPECT_EQ(std::memcmp(a.Used4kPagesMap, b.Used4kPagesMap, sizeof(a.Used4kPagesMap)), 0);
        ASSERT_EQ(a.Glyphs.Size, b.Glyphs.Size);
        for (int g = 0; g < a.Glyphs.Size; ++g) {
            const ImFontGlyph& x = a.Glyphs[g];
            const ImFontGlyph& y = b.Glyphs[g];
            SCOPED_TRACE("glyph U+" + std::to_string(x.Codepoint));
            EXPECT_EQ(x.Codepoint, y.Codepoint);
            EXPECT_EQ(x.Colored, y.Colored);
            EXPECT_EQ(x.Visible, y.Visible);
            EXPECT_EQ(x.AdvanceX, y.AdvanceX);
            EXPECT_EQ(x.X0, y.X0);
            EXPECT_EQ(x.Y0, y.Y0);
            EXPECT_EQ(x.X1, y.X1);
            EXPECT_EQ(x.Y1, y.Y1);
            EXPECT_EQ(x.U0, y.U0);
            EXPECT_EQ(x.V0, y.V0);
            EXPECT_EQ(x.U1, y.U1);
            EXPECT_EQ(x.V1, y.V1);
        }
        ASSERT_EQ(a.IndexAdvanceX.Size, b.IndexAdvanceX.Size);
        EXPECT_TRUE(
            std::equal(a.IndexAdvanceX.begin(), a.IndexAdvanceX.end(), b.IndexAdvanceX.begin()));
        ASSERT_EQ(a.IndexLookup.Size, b.IndexLookup.Size);
        EXPECT_TRUE(std::equal(a.IndexLookup.begin(), a.IndexLookup.end(), b.IndexLookup.begin()));
    }
}

void expect_empty(const ImFontAtlas& atlas) {
    EXPECT_FALSE(atlas.IsBuilt());
    EXPECT_EQ(atlas.Fonts.Size, 0);
    EXPECT_EQ(atlas.CustomRects.Size, 0);
    EXPECT_EQ(atlas.TexPixelsRGBA32, nullptr);
}

// A small atlas needing no font file: ImGui's own font at two sizes, with one coloured glyph
// painted into a custom rectangle the way the pictographs are.
constexpr char32_t painted_codepoint = 0x1F4FB;
const std::vector<int> small_font_tags = {7, 9};

void build_small_atlas(ImFontAtlas& atlas) {
    ImFont* first = atlas.AddFontDefault();
    ImFontConfig config;
    config.SizePixels = 20.0f;
    atlas.AddFontDefault(&config);
    const int rect = atlas.AddCustomRectFontGlyph(first, static_cast<ImWchar>(painted_codepoint), 6,
                                                  5, 7.0f, ImVec2(0.5f, 1.0f));
    ASSERT_TRUE(atlas.Build());
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(rect);
    for (int y = 0; y < r->Height; ++y) {
        for (int x = 0; x < r->Width; ++x) {
            unsigned char* p = pixels + (static_cast<std::size_t>(r->Y + y) * width + r->X + x) * 4;
            p[0] = 200;
            p[1] = static_cast<unsigned char>(40 * y);
            p[2] = static_cast<unsigned char>(30 * x);
            p[3] = 255;
        }
    }
    const_cast<ImFontGlyph*>(first->FindGlyphNoFallback(static_cast<ImWchar>(painted_codepoint)))
        ->Colored = 1;
}

class SmallAtlasCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        build_small_atlas(fresh_);
        folder_ = fresh_folder("small");
        file_ = folder_ / "atlas.bin";
        ASSERT_TRUE(save_font_atlas_cache(file_, atlas_key_text, fresh_, small_font_tags));
        saved_ = read_bytes(file_);
        ASSERT_GT(saved_.size(), 1000u);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static constexpr const char* atlas_key_text =
        "DejaVu Sans: /fonts/a.ttf 100 200\nsizes 13 18\n";
    ImFontAtlas fresh_;
    fs::path folder_;
    fs::path file_;
    std::vector<char> saved_;
};

TEST_F(SmallAtlasCacheTest, SavedAtlasLoadsBackIdentical) {
    ImFontAtlas loaded;
    const FontAtlasCacheRead read = load_font_atlas_cache(file_, atlas_key_text, loaded);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.font_tags, small_font_tags);
    expect_same_atlas(fresh_, loaded);
    const ImFontGlyph* glyph =
        loaded.Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(painted_codepoint));
    ASSERT_NE(glyph, nullptr);
    EXPECT_TRUE(glyph->Colored);
}

TEST_F(SmallAtlasCacheTest, SavingLeavesOnlyTheCacheFile) {
    ASSERT_TRUE(save_font_atlas_cache(file_, atlas_key_text, fresh_, small_font_tags));
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], file_);
    EXPECT_EQ(read_bytes(file_), saved_);
}

// Fills the stack below the caller with `pattern`, where the saving code's records will live:
// a record written with its padding would carry these bytes into the file. Optimised builds
// often store whole words and hide the fault; unoptimised and sanitizer builds show it.
[[gnu::noinline]] void soil_stack(unsigned char pattern) {
    volatile unsigned char junk[256 * 1024];
    for (std::size_t i = 0; i < sizeof(junk); ++i) junk[i] = pattern;
}

TEST_F(SmallAtlasCacheTest, SavedBytesDependOnlyOnTheAtlas) {
    for (unsigned char pattern : {0x00, 0xA5, 0xFF}) {
        SCOPED_TRACE("stack filled with " + std::to_string(pattern));
        soil_stack(pattern);
        ASSERT_TRUE(save_font_atlas_cache(file_, atlas_key_text, fresh_, small_font_tags));
        EXPECT_EQ(read_bytes(file_), saved_);
    }
}

TEST_F(SmallAtlasCacheTest, SavingWhereNoFolderCanBeMadeFails) {
    const fs::path blocker = folder_ / "not_a_folder";
    write_bytes(blocker, {'x'});
    EXPECT_FALSE(
        save_font_atlas_cache(blocker / "atlas.bin", atlas_key_text, fresh_, small_font_tags));
}

TEST_F(SmallAtlasCacheTest, AnotherKeyLoadsNothing) {
    for (const std::string& key : {std::string(), std::string(atlas_key_text) + " ",
                                   std::string("DejaVu Sans: /fonts/a.ttf 100 201\n"
                                               "sizes 13 18\n")}) {
        ImFontAtlas loaded;
        const FontAtlasCacheRead read = load_font_atlas_cache(file_, key, loaded);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.empty());
        expect_empty(loaded);
    }
}

TEST_F(SmallAtlasCacheTest, MissingOrUnreadableFileLoadsNothing) {
    ImFontAtlas loaded;
    EXPECT_FALSE(load_font_atlas_cache(folder_ / "absent.bin", atlas_key_text, loaded).ok);
    expect_empty(loaded);
    EXPECT_FALSE(load_font_atlas_cache(folder_, atlas_key_text, loaded).ok); // a folder, not a file
    expect_empty(loaded);
}

TEST_F(SmallAtlasCacheTest, TruncatedFilesLoadNothing) {
    const std::size_t size = saved_.size();
    for (std::size_t keep : {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{20},
                             std::size_t{60}, std::size_t{100}, size / 2, size - 1}) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " bytes of " + std::to_string(size));
        write_bytes(file_, std::vector<char>(saved_.begin(), saved_.begin() + keep));
        ImFontAtlas loaded;
        const FontAtlasCacheRead read = load_font_atlas_cache(file_, atlas_key_text, loaded);
        EXPECT_FALSE(read.ok);
        expect_empty(loaded);
    }
}

TEST_F(SmallAtlasCacheTest, DamagedFilesLoadNothing) {
    const std::size_t size = saved_.size();
    // Magic, format, ImGui version, key, the payload's length and checksum, the atlas header,
    // a glyph, the pixels and the last byte.
    for (std::size_t at :
         {std::size_t{0}, std::size_t{8}, std::size_t{16}, std::size_t{30},
          std::size_t{30} + std::strlen(atlas_key_text),
          std::size_t{40} + std::strlen(atlas_key_text),
          std::size_t{60} + std::strlen(atlas_key_text), size / 10, size / 2, size - 1}) {
        SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(size));
        std::vector<char> damaged = saved_;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
        write_bytes(file_, damaged);
        ImFontAtlas loaded;
        const FontAtlasCacheRead read = load_font_atlas_cache(file_, atlas_key_text, loaded);
        EXPECT_FALSE(read.ok);
        expect_empty(loaded);
    }
    std::vector<char> longer = saved_;
    longer.push_back('\0');
    write_bytes(file_, longer);
    ImFontAtlas loaded;
    EXPECT_FALSE(load_font_atlas_cache(file_, atlas_key_text, loaded).ok);
    expect_empty(loaded);
}

TEST(FontFileIdentityTest, ChangesWithTheFileSizeAndTime) {
    const fs::path folder = fresh_folder("identity");
    const fs::path file = folder / "font.ttf";
    write_bytes(file, {'a', 'b', 'c'});
    const std::string first = font_file_identity(file);
    EXPECT_NE(first.find(file.string()), std::string::npos);
    EXPECT_EQ(font_file_identity(file), first);

    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    const std::string touched = font_file_identity(file);
    EXPECT_NE(touched, first);

    const auto time = fs::last_write_time(file);
    write_bytes(file, {'a', 'b', 'c', 'd'});
    fs::last_write_time(file, time);
    EXPECT_NE(font_file_identity(file), touched);

    fs::remove(file);
    EXPECT_EQ(font_file_identity(file), file.string() + " missing");
    fs::remove_all(folder);
}

// The real fonts: a build saved to the cache and the next one loaded from it give the same
// atlas, and the same font for every face and size.
class RealFontCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = fresh_folder("real"); }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(RealFontCacheTest, CachedAtlasMatchesAFreshBuild) {
    auto fresh = std::make_unique<ImFontAtlas>();
    const FontAtlasBuild first = build_font_atlas(*fresh, folder_);
    ASSERT_TRUE(first) << first.error;
    EXPECT_FALSE(first.from_cache);
    EXPECT_TRUE(first.saved_to_cache);
    struct Pick {
        FontFace face;
        float size;
        int index;
    };
    std::vector<Pick> picks;
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Mono}) {
        for (float size : font_sizes(face))
            picks.push_back({face, size, index_of(*fresh, font(face, size))});
    }

    auto loaded = std::make_unique<ImFontAtlas>();
    const FontAtlasBuild second = build_font_atlas(*loaded, folder_);
    ASSERT_TRUE(second) << second.error;
    EXPECT_TRUE(second.from_cache);
    EXPECT_FALSE(second.saved_to_cache);
    expect_same_atlas(*fresh, *loaded);
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.size);
        ASSERT_GE(pick.index, 0);
        EXPECT_EQ(font(pick.face, pick.size), loaded->Fonts[pick.index]);
    }
    EXPECT_EQ(font(FontFace::Regular, default_font_size), loaded->Fonts[0]);
}

TEST_F(RealFontCacheTest, DamagedCacheIsRebuiltAndSavedAgain) {
    {
        ImFontAtlas atlas;
        ASSERT_TRUE(build_font_atlas(atlas, folder_).saved_to_cache);
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    std::vector<char> bytes = read_bytes(files[0]);
    bytes.resize(bytes.size() - 4096);
    write_bytes(files[0], bytes);

    ImFontAtlas rebuilt;
    const FontAtlasBuild build = build_font_atlas(rebuilt, folder_);
    ASSERT_TRUE(build) << build.error;
    EXPECT_FALSE(build.from_cache);
    EXPECT_TRUE(build.saved_to_cache);
    EXPECT_NE(font(FontFace::Bold, 18.0f), nullptr);

    ImFontAtlas again;
    EXPECT_TRUE(build_font_atlas(again, folder_).from_cache);
}

} // namespace
} // namespace kovarel
