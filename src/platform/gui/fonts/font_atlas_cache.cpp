/*
 * Saves a built ImGui font atlas to one file and restores it, so that a later start can skip
 * rasterising the fonts. Saving encodes the atlas as a payload, wraps it in a header with the
 * caller's key and a checksum, and renames a temporary file into place. Loading reads the whole
 * file, lets check_file match header, key and checksum, and only then lets decode_payload fill the
 * atlas. Encoder and decoder must walk the same records in the same order. A failure is reported
 * as a result, and the caller is expected to build the atlas itself.
 */
#include "platform/gui/fonts/font_atlas_cache.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>
#include <type_traits>

namespace kovarel {
namespace {

// File layout, in the machine's byte order (the probe word rejects a file of another order):
//   magic, format, probe, ImGui version, sizeof(ImWchar), key length, key,
//   payload length, payload checksum, payload.
// The payload holds the atlas fields, the custom rectangles, the fonts with their glyphs, and
// last the RGBA pixels. Bump atlas_format_version whenever the layout or its meaning changes.
constexpr char atlas_file_magic[8] = {'K', 'O', 'V', 'A', 'T', 'L', 'A', 'S'};
constexpr std::uint32_t atlas_format_version = 1;
// A machine of the opposite byte order would read this word back as 0x04030201.
constexpr std::uint32_t byte_order_probe = 0x01020304;
// Bounds a damaged file cannot get past: ImGui keeps glyph indices in 16 bits and GL textures
// stop well below 16384 pixels a side on the machines the console runs on.
constexpr std::uint32_t max_atlas_side = 16384;
constexpr std::uint32_t max_fonts = 1024;
constexpr std::uint32_t max_glyphs_per_font = 0xFFFE;
// Counts up to this limit, 1048576, also fit the signed 32-bit indices they are compared with in
// decode_payload.
constexpr std::uint32_t max_rects = 1u << 20;
constexpr std::uint32_t max_key_bytes = 1u << 20;
// Limits the buffer the loader allocates, which happens before anything in the file has been
// checked.
constexpr std::uintmax_t max_atlas_file_bytes = std::uintmax_t{1} << 30;

// A checksum over the payload, eight bytes at a time, so that any damaged byte (pixels
// included) makes the file count as unreadable. Not a defence against forgery: the cache is the
// user's own file.
std::uint64_t rotl(std::uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// The length is mixed into the starting value because zero bytes at the end leave the tail word at
// zero: payloads of three and of four zero bytes differ here by their length alone. Words are read
// in the machine's byte order, so the result is only comparable on machines that share it.
std::uint64_t checksum(const char* data, std::size_t size) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        word *= 0x87C37B91114253D5ull;
        word = rotl(word, 31) * 0x4CF5AD432745937Full;
        hash = rotl(hash ^ word, 27) * 5 + 0x52DCE729;
    }
    std::uint64_t tail = 0;
    // Takes the 0 to 7 bytes the loop left over. With 20 bytes the loop stops at 16 and the last
    // four land in a zeroed word.
    std::memcpy(&tail, data + at, size - at);
    hash ^= tail * 0x87C37B91114253D5ull;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
}

// Collects the file's bytes in memory. It is used twice for one save: once for the payload, whose
// size and checksum must be known first, and once for the file around it.
class ByteWriter {
  public:
    // Records go out whole, padding included: they must come from `blank_record` so the padding
    // bytes are zeros and the file is a pure function of the atlas.
    template <typename T> void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        put_bytes(&value, sizeof(T));
    }
    void put_bytes(const void* data, std::size_t size) {
        const char* from = static_cast<const char*>(data);
        bytes_.insert(bytes_.end(), from, from + size);
    }
    // Returned by reference so that the encoders can move the buffer out instead of copying it;
    // the writer is finished after that.
    std::vector<char>& bytes() { return bytes_; }

  private:
    std::vector<char> bytes_;
};

// Reads from a byte span; once a read runs past the end every later read fails too.
class ByteReader {
  public:
    ByteReader(const char* data, std::size_t size) : at_(data), left_(size) {}
    template <typename T> bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return get_bytes(&value, sizeof(T));
    }
    bool get_bytes(void* out, std::size_t size) {
        const char* from = take(size);
        if (from == nullptr) return false;
        std::memcpy(out, from, size);
        return true;
    }
    // Returns a pointer into the caller's buffer, not a copy, so it is valid only as long as that
    // buffer. The size is compared with what is left before the pointer moves, so a huge length
    // from a damaged file cannot wrap around. Taking zero bytes succeeds, even at the end.
    const char* take(std::size_t size) {
        if (!ok_ || size > left_) {
            ok_ = false;
            return nullptr;
        }
        const char* from = at_;
        at_ += size;
        left_ -= size;
        return from;
    }
    std::size_t left() const { return left_; }

  private:
    const char* at_;
    std::size_t left_;
    bool ok_ = true;
};

// These records are written to the file byte for byte, so the order and types of their fields are
// the file format. Here the two flag bytes are followed by padding before the first float, which
// is why blank_record matters.
struct GlyphRecord {
    std::uint32_t codepoint;
    std::uint8_t colored;
    std::uint8_t visible;
    float advance_x;
    float corners[4];
    float uvs[4];
};

struct FontRecord {
    // The caller's own number for the font. It is stored unread and handed back by the loader in
    // font order.
    std::int32_t tag;
    float size;
    float scale;
    float ascent;
    float descent;
    std::uint32_t fallback_char;
    std::uint32_t ellipsis_char;
    std::uint32_t dot_char;
    std::int32_t metrics_total_surface;
    std::uint32_t glyph_count;
};

struct RectRecord {
    std::uint16_t width, height, x, y;
    std::uint32_t glyph_id;
    float advance_x;
    float offset_x, offset_y;
    // A pointer would mean nothing in another process, so the owning font is stored by its
    // position.
    std::int32_t font; // index in the atlas's fonts, -1 for none
};

// Comes first in the payload because its counts and texture size tell the decoder how many records
// follow and how many pixel bytes must remain after them.
struct AtlasRecord {
    std::int32_t flags;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t glyph_padding;
    std::uint8_t uses_colors;
    float uv_scale[2];
    float uv_white_pixel[2];
    float uv_lines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1][4];
    std::int32_t pack_id_mouse_cursors;
    std::int32_t pack_id_lines;
    std::uint32_t rect_count;
    std::uint32_t font_count;
};

// A record with every byte zero, padding included. Brace initialisation sets the members only:
// the padding would keep whatever the stack held, and two saves of one atlas would differ.
template <typename Record> Record blank_record() {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    std::memset(&record, 0, sizeof(record));
    return record;
}

// Gives -1 for a null pointer as well as for a font outside the atlas; the decoder turns -1 back
// into a null font.
int font_index(const ImFontAtlas& atlas, const ImFont* font) {
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        if (atlas.Fonts[i] == font) return i;
    }
    return -1;
}

std::vector<char> encode_payload(ImFontAtlas& atlas, const std::vector<int>& font_tags) {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // ImGui converts the texture to RGBA here if it only held alpha, which is why the atlas is not
    // const. The pixels stay owned by the atlas and are only copied below.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);

    ByteWriter out;
    AtlasRecord header = blank_record<AtlasRecord>();
    header.flags = atlas.Flags;
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.glyph_padding = atlas.TexGlyphPadding;
    header.uses_colors = atlas.TexPixelsUseColors ? 1 : 0;
    header.uv_scale[0] = atlas.TexUvScale.x;
    header.uv_scale[1] = atlas.TexUvScale.y;
    header.uv_white_pixel[0] = atlas.TexUvWhitePixel.x;
    header.uv_white_pixel[1] = atlas.TexUvWhitePixel.y;
    for (int i = 0; i <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++i) {
        const ImVec4& uv = atlas.TexUvLines[i];
        header.uv_lines[i][0] = uv.x;
        header.uv_lines[i][1] = uv.y;
        header.uv_lines[i][2] = uv.z;
        header.uv_lines[i][3] = uv.w;
    }
    header.pack_id_mouse_cursors = atlas.PackIdMouseCursors;
    header.pack_id_lines = atlas.PackIdLines;
    header.rect_count = static_cast<std::uint32_t>(atlas.CustomRects.Size);
    header.font_count = static_cast<std::uint32_t>(atlas.Fonts.Size);
    out.put(header);

    for (const ImFontAtlasCustomRect& rect : atlas.CustomRects) {
        RectRecord record = blank_record<RectRecord>();
        record.width = rect.Width;
        record.height = rect.Height;
        record.x = rect.X;
        record.y = rect.Y;
        record.glyph_id = rect.GlyphID;
        record.advance_x = rect.GlyphAdvanceX;
        record.offset_x = rect.GlyphOffset.x;
        record.offset_y = rect.GlyphOffset.y;
        record.font = font_index(atlas, rect.Font);
        out.put(record);
    }
    for (int i = 0; i < atlas.Fonts.Size; ++i) {
        const ImFont& font = *atlas.Fonts[i];
        FontRecord record = blank_record<FontRecord>();
        // A tag list shorter than the font list is accepted; the remaining fonts are saved with
        // tag 0.
        record.tag = i < static_cast<int>(font_tags.size()) ? font_tags[i] : 0;
        record.size = font.FontSize;
        record.scale = font.Scale;
        record.ascent = font.Ascent;
        record.descent = font.Descent;
        record.fallback_char = static_cast<std::uint32_t>(font.FallbackChar);
        record.ellipsis_char = static_cast<std::uint32_t>(font.EllipsisChar);
        record.dot_char = static_cast<std::uint32_t>(font.DotChar);
        record.metrics_total_surface = font.MetricsTotalSurface;
        record.glyph_count = static_cast<std::uint32_t>(font.Glyphs.Size);
        out.put(record);
        // Saves the glyph list as it stands after the build, including glyphs ImGui added itself.
        // The lookup tables are not saved, since BuildLookupTable derives them from this list.
        for (const ImFontGlyph& glyph : font.Glyphs) {
            GlyphRecord g = blank_record<GlyphRecord>();
            g.codepoint = glyph.Codepoint;
            g.colored = static_cast<std::uint8_t>(glyph.Colored);
            g.visible = static_cast<std::uint8_t>(glyph.Visible);
            g.advance_x = glyph.AdvanceX;
            g.corners[0] = glyph.X0;
            g.corners[1] = glyph.Y0;
            g.corners[2] = glyph.X1;
            g.corners[3] = glyph.Y1;
            g.uvs[0] = glyph.U0;
            g.uvs[1] = glyph.V0;
            g.uvs[2] = glyph.U1;
            g.uvs[3] = glyph.V1;
            out.put(g);
        }
    }
    // The pixels need no length of their own: a 512 by 1024 texture takes 2097152 bytes, and the
    // decoder requires exactly that many to be left.
    out.put_bytes(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return std::move(out.bytes());
}

// Fills `atlas` from a payload whose checksum matched; still checks every count and index, so
// that no value can make ImGui read out of bounds. Empty when the payload is well formed.
std::string decode_payload(const char* data, std::size_t size, ImFontAtlas& atlas,
                           std::vector<int>& font_tags) {
    ByteReader in(data, size);
    AtlasRecord header{};
    if (!in.get(header)) return "short atlas header";
    if (header.width == 0 || header.height == 0 || header.width > max_atlas_side ||
        header.height > max_atlas_side) {
        return "bad texture size";
    }
    // This must come before in_rects is used: the bound on rect_count is what makes its cast to a
    // signed integer exact.
    if (header.rect_count > max_rects || header.font_count == 0 || header.font_count > max_fonts) {
        return "bad counts";
    }
    const auto in_rects = [&](std::int32_t id) {
        // With three rectangles the accepted ids are -1, 0, 1 and 2, where -1 stands for no
        // rectangle.
        return id >= -1 && id < static_cast<std::int32_t>(header.rect_count);
    };
    if (!in_rects(header.pack_id_mouse_cursors) || !in_rects(header.pack_id_lines)) {
        return "bad rectangle index";
    }

    // Fonts are created before the rectangles are read, because a rectangle refers to its font by
    // index. The atlas must come in without fonts: these are appended, while the indices count
    // from zero and the loop further down reads one record for each font in the atlas. The atlas
    // owns them from here, so Clear in the loader frees them if a later check fails.
    for (std::uint32_t i = 0; i < header.font_count; ++i) {
        atlas.Fonts.push_back(IM_NEW(ImFont));
        atlas.Fonts.back()->ContainerAtlas = &atlas;
    }
    atlas.CustomRects.resize(static_cast<int>(header.rect_count));
    for (ImFontAtlasCustomRect& rect : atlas.CustomRects) {
        RectRecord record{};
        if (!in.get(record)) return "short rectangles";
        if (record.font < -1 || record.font >= static_cast<std::int32_t>(header.font_count)) {
            return "bad rectangle font";
        }
        rect.Width = record.width;
        rect.Height = record.height;
        rect.X = record.x;
        rect.Y = record.y;
        rect.GlyphID = record.glyph_id;
        rect.GlyphAdvanceX = record.advance_x;
        rect.GlyphOffset = ImVec2(record.offset_x, record.offset_y);
        rect.Font = record.font >= 0 ? atlas.Fonts[record.font] : nullptr;
    }
    for (ImFont* font : atlas.Fonts) {
        FontRecord record{};
        if (!in.get(record)) return "short font";
        // The count is checked before the resize below, so a damaged value cannot request a huge
        // glyph array.
        if (record.glyph_count == 0 || record.glyph_count > max_glyphs_per_font) {
            return "bad glyph count";
        }
        font_tags.push_back(record.tag);
        font->FontSize = record.size;
        font->Scale = record.scale;
        font->Ascent = record.ascent;
        font->Descent = record.descent;
        font->FallbackChar = static_cast<ImWchar>(record.fallback_char);
        font->EllipsisChar = static_cast<ImWchar>(record.ellipsis_char);
        font->DotChar = static_cast<ImWchar>(record.dot_char);
        font->MetricsTotalSurface = record.metrics_total_surface;
        font->Glyphs.resize(static_cast<int>(record.glyph_count));
        for (ImFontGlyph& glyph : font->Glyphs) {
            GlyphRecord g{};
            if (!in.get(g)) return "short glyphs";
            // BuildLookupTable sizes its tables by the highest code point, so one wild value would
            // make them enormous.
            if (g.codepoint > IM_UNICODE_CODEPOINT_MAX) return "bad codepoint";
            glyph.Codepoint = g.codepoint;
            glyph.Colored = g.colored != 0 ? 1 : 0;
            glyph.Visible = g.visible != 0 ? 1 : 0;
            glyph.AdvanceX = g.advance_x;
            glyph.X0 = g.corners[0];
            glyph.Y0 = g.corners[1];
            glyph.X1 = g.corners[2];
            glyph.Y1 = g.corners[3];
            glyph.U0 = g.uvs[0];
            glyph.V0 = g.uvs[1];
            glyph.U1 = g.uvs[2];
            glyph.V1 = g.uvs[3];
        }
        // Rebuilds the index tables and the fallback glyph from the glyphs, exactly as the
        // build did: the saved tab glyph is reused, not added twice.
        font->BuildLookupTable();
    }
    const std::size_t pixel_bytes =
        static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4;
    // Both too few and too many bytes are refused, so this also catches records that were read out
    // of step.
    if (in.left() != pixel_bytes) return "pixel size differs";
    const char* pixels = in.take(pixel_bytes);
    // The atlas frees this block with ImGui's own allocator, so it has to come from IM_ALLOC
    // rather than new.
    atlas.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(pixel_bytes));
    std::memcpy(atlas.TexPixelsRGBA32, pixels, pixel_bytes);

    atlas.Flags = header.flags;
    atlas.TexWidth = static_cast<int>(header.width);
    atlas.TexHeight = static_cast<int>(header.height);
    atlas.TexGlyphPadding = header.glyph_padding;
    atlas.TexPixelsUseColors = header.uses_colors != 0;
    atlas.TexUvScale = ImVec2(header.uv_scale[0], header.uv_scale[1]);
    atlas.TexUvWhitePixel = ImVec2(header.uv_white_pixel[0], header.uv_white_pixel[1]);
    for (int i = 0; i <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX; ++i) {
        atlas.TexUvLines[i] = ImVec4(header.uv_lines[i][0], header.uv_lines[i][1],
                                     header.uv_lines[i][2], header.uv_lines[i][3]);
    }
    atlas.PackIdMouseCursors = header.pack_id_mouse_cursors;
    atlas.PackIdLines = header.pack_id_lines;
    // Set last, once everything else is in place. With this flag and at least one font ImGui
    // regards the atlas as built and does not start a build of its own.
    atlas.TexReady = true;
    return {};
}

// The fields before the key have fixed sizes, so check_file can reject a foreign file before it
// relies on a length from it. The order here must match the reads there.
std::vector<char> encode_file(const std::string& key, const std::vector<char>& payload) {
    ByteWriter out;
    out.put_bytes(atlas_file_magic, sizeof(atlas_file_magic));
    out.put(atlas_format_version);
    out.put(byte_order_probe);
    out.put(static_cast<std::uint32_t>(IMGUI_VERSION_NUM));
    out.put(static_cast<std::uint32_t>(sizeof(ImWchar)));
    out.put(static_cast<std::uint32_t>(key.size()));
    out.put_bytes(key.data(), key.size());
    out.put(static_cast<std::uint64_t>(payload.size()));
    out.put(checksum(payload.data(), payload.size()));
    out.put_bytes(payload.data(), payload.size());
    return std::move(out.bytes());
}

// The payload of a file saved under `key`, or the reason it is not one.
std::string check_file(ByteReader& in, const std::string& key, const char*& payload,
                       std::size_t& payload_size) {
    char magic[sizeof(atlas_file_magic)];
    std::uint32_t format = 0;
    std::uint32_t probe = 0;
    std::uint32_t imgui_version = 0;
    std::uint32_t wchar_size = 0;
    std::uint32_t key_size = 0;
    if (!in.get_bytes(magic, sizeof(magic)) ||
        std::memcmp(magic, atlas_file_magic, sizeof(atlas_file_magic)) != 0) {
        return "not a font atlas cache";
    }
    // The reads run left to right in file order; the first one that fails stops the rest.
    if (!in.get(format) || !in.get(probe) || !in.get(imgui_version) || !in.get(wchar_size) ||
        !in.get(key_size)) {
        return "short header";
    }
    // Nothing after these four words can be interpreted unless they match, since the records
    // depend on the format, the byte order and ImGui's own constants.
    if (format != atlas_format_version || probe != byte_order_probe ||
        imgui_version != static_cast<std::uint32_t>(IMGUI_VERSION_NUM) ||
        wchar_size != sizeof(ImWchar)) {
        return "saved by another version";
    }
    if (key_size > max_key_bytes) return "bad key";
    const char* saved_key = in.take(key_size);
    if (saved_key == nullptr) return "short key";
    // The whole key is compared, not a hash of it, so any change in what the caller put into it
    // makes the file a miss and leads to a new build.
    if (std::string_view(saved_key, key_size) != key) return "built from other fonts or sizes";
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    if (!in.get(size) || !in.get(sum)) return "short header";
    // The payload has to reach exactly to the end of the file, so extra bytes are refused like
    // missing ones.
    if (size != in.left()) return "truncated";
    // Points into the buffer behind the reader; the loader keeps that buffer alive until decoding
    // is done.
    payload = in.take(in.left());
    payload_size = static_cast<std::size_t>(size);
    if (checksum(payload, payload_size) != sum) return "damaged";
    return {};
}

// A name no other writer uses at the same time: two consoles starting together each write
// their own temporary file, and the last rename wins with a whole file.
std::string temporary_name() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto here = reinterpret_cast<std::uintptr_t>(&counter);
    // The counter separates two calls in one process that fall on the same clock tick.
    return ".tmp-" + std::to_string(ticks) + "-" + std::to_string(here) + "-" +
           std::to_string(counter++);
}

} // namespace

bool save_font_atlas_cache(const std::filesystem::path& file, const std::string& key,
                           ImFontAtlas& atlas, const std::vector<int>& font_tags) {
    // Without this check, asking ImGui for the pixels of an unbuilt atlas would start a build in
    // the middle of saving.
    if (!atlas.IsBuilt()) return false;
    const std::vector<char> bytes = encode_file(key, encode_payload(atlas, font_tags));

    std::error_code error;
    // An error here is not examined: if the folder is still missing, opening the temporary file
    // fails and the save returns false.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    // The suffix is appended to the full path, so the temporary file lies in the same folder and
    // the rename stays within one file system.
    temporary += temporary_name();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may only show up now; the stream
        // is therefore tested after the close.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // A file system that will not rename over an existing file: a reader meanwhile finds
        // no cache and builds afresh, which is harmless.
        std::filesystem::remove(file, error);
        std::filesystem::rename(temporary, file, error);
    }
    // Holds the outcome of the last rename tried, because a successful second attempt clears the
    // error of the first.
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

FontAtlasCacheRead load_font_atlas_cache(const std::filesystem::path& file, const std::string& key,
                                         ImFontAtlas& atlas) {
    FontAtlasCacheRead result;
    std::error_code error;
    // The error_code overload reports a missing or inaccessible path as false instead of throwing.
    // This and the next two early returns leave the atlas untouched.
    if (!std::filesystem::is_regular_file(file, error)) {
        result.error = "no cache";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size == 0 || size > max_atlas_file_bytes) {
        result.error = "no cache of a possible size";
        return result;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        result.error = "unreadable";
        return result;
    }

    ByteReader reader(bytes.data(), bytes.size());
    const char* payload = nullptr;
    std::size_t payload_size = 0;
    result.error = check_file(reader, key, payload, payload_size);
    if (result.error.empty())
        result.error = decode_payload(payload, payload_size, atlas, result.font_tags);
    if (!result.error.empty()) {
        // Decoding may have stopped halfway, with fonts and rectangles already added. Clearing
        // empties the atlas so the caller can build into it, and the tags collected so far go with
        // it.
        atlas.Clear();
        result.font_tags.clear();
        return result;
    }
    result.ok = true;
    return result;
}

// Describes a font file by path, size and modification time without reading its contents, as in
// "/fonts/a.ttf 1234 567". Replacing the file normally changes the text, and with it any cache key
// that contains it.
std::string font_file_identity(const std::filesystem::path& file) {
    // In C++20 u8string yields char8_t, which std::string does not accept directly, so the bytes
    // are copied over.
    const std::u8string utf8 = file.u8string();
    const std::string path(utf8.begin(), utf8.end());
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing file still gets a text of its own, so installing the font later changes the
    // identity.
    if (error) return path + " missing";
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, error);
    if (error) return path + " missing";
    return path + " " + std::to_string(size) + " " +
           std::to_string(modified.time_since_epoch().count());
}

} // namespace kovarel
