#include "draw_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kovarel {

namespace {

double channel_luminance(std::uint8_t value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relative_luminance(Rgb c) {
    return 0.2126 * channel_luminance(c.r) + 0.7152 * channel_luminance(c.g) +
           0.0722 * channel_luminance(c.b);
}

struct Rgba {
    Rgb rgb;
    std::uint8_t alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

Rgba unpack(ImU32 packed) {
    return {{static_cast<std::uint8_t>((packed >> IM_COL32_R_SHIFT) & 0xFF),
             static_cast<std::uint8_t>((packed >> IM_COL32_G_SHIFT) & 0xFF),
             static_cast<std::uint8_t>((packed >> IM_COL32_B_SHIFT) & 0xFF)},
            static_cast<std::uint8_t>((packed >> IM_COL32_A_SHIFT) & 0xFF)};
}

// As the renderer blends: source alpha over what is there.
Rgb laid_over(Rgba top, Rgb below) {
    const double a = top.alpha / 255.0;
    auto mix = [a](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround(s * a + d * (1.0 - a)));
    };
    return {mix(top.rgb.r, below.r), mix(top.rgb.g, below.g), mix(top.rgb.b, below.b)};
}

struct Triangle {
    ImVec2 a, b, c;
};

bool inside(const Triangle& t, ImVec2 p) {
    auto side = [](ImVec2 u, ImVec2 v, ImVec2 w) {
        return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
    };
    const float d1 = side(t.a, t.b, p);
    const float d2 = side(t.b, t.c, p);
    const float d3 = side(t.c, t.a, p);
    const bool negative = d1 < -1e-3f || d2 < -1e-3f || d3 < -1e-3f;
    const bool positive = d1 > 1e-3f || d2 > 1e-3f || d3 > 1e-3f;
    return !(negative && positive);
}

// One solid shape: consecutive triangles of one colour in one draw command.
struct Fill {
    Rgba colour;
    bool picture = false; // an image of another texture
    ImVec4 clip;
    ImRect bounds{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    std::vector<Triangle> triangles;

    bool covers(ImVec2 p) const {
        if (p.x < clip.x || p.y < clip.y || p.x >= clip.z || p.y >= clip.w) return false;
        if (!bounds.Contains(p)) return false;
        return std::any_of(triangles.begin(), triangles.end(),
                           [p](const Triangle& t) { return inside(t, p); });
    }
};

struct GlyphFacts {
    ImWchar codepoint = 0;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float advance = 0.0f;
    float font_size = 0.0f;
    ImVec2 texels;                // its size in the atlas, in texels
    float texel_shortfall = 0.0f; // its corner furthest below a whole texel, in texels
};

struct Glyph {
    GlyphFacts facts;
    Rgba colour;
    ImVec2 centre;
    ImVec2 pen;   // where the font put its pen for this glyph
    ImVec2 scale; // its quad's size over its size in the atlas
    ImRect quad;
    std::size_t fills_before = 0;
    int list = 0;
    bool cut = false; // its quad reaches past its clip rectangle
};

std::string utf8(ImWchar c) {
    std::string out;
    const unsigned u = c;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

using UvKey = std::pair<float, float>;

// How far `coordinate` times `size`, in float, falls short of the whole texel it is nearest.
float shortfall(float coordinate, int size) {
    const float texel = coordinate * static_cast<float>(size);
    return std::max(0.0f, std::round(texel) - texel);
}

std::map<UvKey, GlyphFacts> glyph_corners(const ImFontAtlas& atlas) {
    std::map<UvKey, GlyphFacts> corners;
    for (const ImFont* font : atlas.Fonts) {
        for (const ImFontGlyph& g : font->Glyphs) {
            if (!g.Visible) continue;
            const ImVec2 texels((g.U1 - g.U0) * static_cast<float>(atlas.TexWidth),
                                (g.V1 - g.V0) * static_cast<float>(atlas.TexHeight));
            const float short_of_texel =
                std::max({shortfall(g.U0, atlas.TexWidth), shortfall(g.U1, atlas.TexWidth),
                          shortfall(g.V0, atlas.TexHeight), shortfall(g.V1, atlas.TexHeight)});
            corners.emplace(UvKey{g.U0, g.V0},
                            GlyphFacts{static_cast<ImWchar>(g.Codepoint), g.X0, g.Y0, g.AdvanceX,
                                       font->FontSize, texels, short_of_texel});
        }
    }
    return corners;
}

} // namespace

double contrast_ratio(Rgb a, Rgb b) {
    double la = relative_luminance(a);
    double lb = relative_luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::vector<DrawnText> drawn_texts(const ImDrawData& frame, const ImFontAtlas& atlas, Rgb clear) {
    const std::map<UvKey, GlyphFacts> corners = glyph_corners(atlas);
    const ImVec2 white = atlas.TexUvWhitePixel;
    std::vector<Fill> fills;
    std::vector<Glyph> glyphs;

    for (int l = 0; l < frame.CmdListsCount; ++l) {
        const ImDrawList& list = *frame.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
            if (cmd.TextureId != atlas.TexID) {
                Fill picture{
                    {}, true, cmd.ClipRect, ImRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX), {}};
                for (unsigned i = 0; i + 3 <= cmd.ElemCount; i += 3) {
                    const Triangle t{vtx[idx[i]].pos, vtx[idx[i + 1]].pos, vtx[idx[i + 2]].pos};
                    picture.triangles.push_back(t);
                    for (ImVec2 p : {t.a, t.b, t.c})
                        picture.bounds.Add(p);
                }
                fills.push_back(std::move(picture));
                continue;
            }
            constexpr std::size_t none = SIZE_MAX;
            std::size_t open_fill = none; // the shape the next triangle may extend
            for (unsigned i = 0; i + 3 <= cmd.ElemCount;) {
                const ImDrawVert& v0 = vtx[idx[i]];
                if (i + 6 <= cmd.ElemCount && idx[i + 1] == idx[i] + 1 &&
                    idx[i + 2] == idx[i] + 2 && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] &&
                    idx[i + 5] == idx[i] + 3) {
                    auto glyph = corners.find(UvKey{v0.uv.x, v0.uv.y});
                    if (glyph != corners.end()) {
                        const ImDrawVert& v2 = vtx[idx[i + 2]];
                        const ImVec2 centre((v0.pos.x + v2.pos.x) * 0.5f,
                                            (v0.pos.y + v2.pos.y) * 0.5f);
                        const ImVec2 texels = glyph->second.texels;
                        const ImVec2 scale(
                            texels.x > 0.0f ? (v2.pos.x - v0.pos.x) / texels.x : 1.0f,
                            texels.y > 0.0f ? (v2.pos.y - v0.pos.y) / texels.y : 1.0f);
                        const ImRect quad(v0.pos, v2.pos);
                        const ImRect clip(cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z,
                                          cmd.ClipRect.w);
                        if (centre.x >= cmd.ClipRect.x && centre.y >= cmd.ClipRect.y &&
                            centre.x < cmd.ClipRect.z && centre.y < cmd.ClipRect.w)
                            glyphs.push_back({glyph->second, unpack(v0.col), centre,
                                              ImVec2(v0.pos.x - glyph->second.x0 * scale.x,
                                                     v0.pos.y - glyph->second.y0 * scale.y),
                                              scale, quad, fills.size(), l, !clip.Contains(quad)});
                        open_fill = none;
                        i += 6;
                        continue;
                    }
                }
                const ImDrawVert& v1 = vtx[idx[i + 1]];
                const ImDrawVert& v2 = vtx[idx[i + 2]];
                const bool solid = v0.uv.x == white.x && v0.uv.y == white.y && v1.uv.x == white.x &&
                                   v1.uv.y == white.y && v2.uv.x == white.x && v2.uv.y == white.y &&
                                   v0.col == v1.col && v0.col == v2.col && unpack(v0.col).alpha > 0;
                if (!solid) {
                    open_fill = none;
                    i += 3;
                    continue;
                }
                if (open_fill == none || !(fills[open_fill].colour == unpack(v0.col))) {
                    fills.push_back({unpack(v0.col),
                                     false,
                                     cmd.ClipRect,
                                     ImRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX),
                                     {}});
                    open_fill = fills.size() - 1;
                }
                Fill& fill = fills[open_fill];
                fill.triangles.push_back({v0.pos, v1.pos, v2.pos});
                for (ImVec2 p : {v0.pos, v1.pos, v2.pos})
                    fill.bounds.Add(p);
                i += 3;
            }
        }
    }

    std::vector<DrawnText> texts;
    const Glyph* previous = nullptr;
    for (const Glyph& glyph : glyphs) {
        Rgb under = clear;
        bool over_picture = false;
        for (std::size_t f = 0; f < glyph.fills_before; ++f) {
            if (!fills[f].covers(glyph.centre)) continue;
            if (fills[f].picture)
                over_picture = true;
            else
                under = laid_over(fills[f].colour, under);
        }
        const Rgb seen = laid_over(glyph.colour, under);
        const double ratio = contrast_ratio(seen, under);

        const bool same_run =
            previous && previous->list == glyph.list && previous->colour == glyph.colour &&
            std::fabs(previous->pen.y - glyph.pen.y) < 1.0f && glyph.pen.x >= previous->pen.x &&
            glyph.pen.x <= previous->pen.x + previous->facts.advance * previous->scale.x * 3.0f;
        if (!same_run) {
            texts.push_back({"", glyph.centre, seen, under, ratio, glyph.facts.font_size >= 18.0f,
                             glyph.colour.alpha, false});
        } else {
            if (glyph.pen.x > previous->pen.x + previous->facts.advance * previous->scale.x + 1.0f)
                texts.back().text += ' ';
        }
        DrawnText& text = texts.back();
        text.text += utf8(glyph.facts.codepoint);
        text.large = text.large && glyph.facts.font_size >= 18.0f;
        text.over_picture = text.over_picture || over_picture;
        const auto off = [](ImVec2 s) {
            return std::max(std::fabs(s.x - 1.0f), std::fabs(s.y - 1.0f));
        };
        if (off(glyph.scale) > off(text.scale)) text.scale = glyph.scale;
        text.box.Add(glyph.quad);
        text.cut = text.cut || glyph.cut;
        for (float v : {glyph.quad.Min.x, glyph.quad.Min.y})
            text.off_grid = std::max(text.off_grid, std::fabs(v - std::round(v)));
        text.texel_shortfall = std::max(text.texel_shortfall, glyph.facts.texel_shortfall);
        if (ratio < text.ratio) {
            text.ratio = ratio;
            text.colour = seen;
            text.under = under;
        }
        previous = &glyph;
    }
    return texts;
}

} // namespace kovarel
