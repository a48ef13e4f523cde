// The host's two renderers drawing the same frames under Xvfb: the software path gives the GL
// path's picture, and on each path a frame drawn only where it changed, over the kept pixels,
// gives exactly the pixels of the same frame drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "platform/gui/fonts/fonts.h"
#include "platform/gui/host/sdl_host.h"
#include "platform/gui/textures/imgui_texture.h"

namespace kovarel {
namespace {

constexpr const char* kPanelTitle = "renderer paths";

// A 40 x 24 picture: a gradient with a distinct last row, so a one-row write shows.
std::vector<std::uint8_t> gradient(std::uint8_t tag) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 6),
                                         static_cast<std::uint8_t>(y * 10), tag, 255});
    return pixels;
}

// What the console's windows are made of: text in its faces (a colour pictograph and French
// accents included), widgets with rounded corners, anti-aliased shapes and an image drawn 1:1
// and stretched (the waterfall is stretched).
void panel_content(TextureHandle image, bool second) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##whole", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    if (ImFont* bold = font(FontFace::Bold, 16.0f)) ImGui::PushFont(bold);
    ImGui::TextUnformatted(second ? "S9+20dB 📈" : "S5 📈");
    if (font(FontFace::Bold, 16.0f) != nullptr) ImGui::PopFont();
    ImGui::TextUnformatted(second ? "Probable" : "Stations probables à écouter");
    if (ImFont* mono = font(FontFace::Mono, 13.0f)) ImGui::PushFont(mono);
    ImGui::TextUnformatted("14.074.000");
    if (font(FontFace::Mono, 13.0f) != nullptr) ImGui::PopFont();
    ImGui::ProgressBar(second ? 0.7f : 0.2f, ImVec2(150.0f, 12.0f));
    ImGui::Button("Connecter");
    ImGui::SameLine();
    bool checked = second;
    ImGui::Checkbox("VOX", &checked);
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddCircleFilled(ImVec2(200.0f, 40.0f), 12.5f, IM_COL32(220, 60, 60, 255));
    draw.AddLine(ImVec2(170.0f, 70.0f), ImVec2(230.0f, 95.0f), IM_COL32(240, 240, 90, 255), 1.5f);
    draw.AddRectFilled(ImVec2(180.0f, 100.0f), ImVec2(235.0f, 118.0f), IM_COL32(60, 120, 200, 200),
                       5.0f);
    if (image) {
        draw.AddImage(imgui_texture(image), ImVec2(10.0f, 130.0f), ImVec2(50.0f, 154.0f));
        draw.AddImage(imgui_texture(image), ImVec2(60.0f, 130.0f), ImVec2(140.0f, 178.0f));
    }
    ImGui::End();
}

struct Captured {
    std::optional<SdlHost::Pixels> before; // the first picture, drawn whole
    std::optional<SdlHost::Pixels> changed; // the second, drawn where it changed
    std::optional<SdlHost::Pixels> whole;   // the second again, drawn whole after an expose
    bool changes_only = false;
    std::optional<std::string> error;
};

void set_renderer(RendererPath path) {
    setenv("KOVAREL_RENDERER", renderer_path_name(path), 1);
}

// Runs eight frames of the panel on a host forced to `path`: the first picture for six, the
// second (with one row of the image rewritten) in the seventh, and the eighth after an expose.
Captured run_panel(RendererPath path) {
    Captured captured;
    set_renderer(path);
    SdlHostCreation created = SdlHost::create(MainWindowOptions{
        "renderer paths main", Vec2f{10.0f, 10.0f}, Vec2f{200.0f, 40.0f},
        [](ImFontAtlas& atlas) { build_font_atlas(atlas); }});
    if (!created.host) {
        captured.error = created.error;
        return captured;
    }
    SdlHost& host = *created.host;
    EXPECT_EQ(host.renderer_path(), path);
    captured.changes_only = host.draws_changes_only();
    TextureHandle image;
    int frame = 0;
    const std::vector<std::uint8_t> first = gradient(40);
    const std::vector<std::uint8_t> replaced = gradient(200);
    captured.error = host.run(
        [&] {
            if (!image) {
                image = host.create_texture(40, 24).texture;
                EXPECT_EQ(host.update_texture(image, whole_texture(40, 24, first)), std::nullopt);
            }
            if (frame == 6) {
                const std::span<const std::uint8_t> row(replaced.data() + 23 * 40 * 4, 40 * 4);
                EXPECT_EQ(host.update_texture(image, PixelArea{0, 23, 40, 1, row, 0}),
                          std::nullopt);
            }
            host.show_viewport(ViewportRequest{"panel", kPanelTitle, {}, Vec2f{40, 200},
                                               Vec2f{240, 190}, OpaqueColour{30, 30, 40}},
                               [&] { panel_content(image, frame >= 6); });
            host.request_redraw_after(std::chrono::milliseconds(5));
        },
        [&] {
            if (frame == 5) captured.before = host.read_pixels("panel");
            if (frame == 6) {
                captured.changed = host.read_pixels("panel");
                SDL_Event expose{};
                expose.type = SDL_WINDOWEVENT;
                expose.window.event = SDL_WINDOWEVENT_EXPOSED;
                for (Uint32 id = 1; id < 64; ++id) {
                    SDL_Window* window = SDL_GetWindowFromID(id);
                    if (window != nullptr && std::string(SDL_GetWindowTitle(window)) == kPanelTitle)
                        expose.window.windowID = id;
                }
                SDL_PushEvent(&expose);
            }
            if (frame == 7) {
                captured.whole = host.read_pixels("panel");
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            ++frame;
        });
    if (image) host.destroy_texture(image);
    return captured;
}

std::size_t differing_bytes(const SdlHost::Pixels& a, const SdlHost::Pixels& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        differing += a.rgb[i] != b.rgb[i] ? 1 : 0;
    return differing;
}

class RendererPaths : public testing::TestWithParam<RendererPath> {};

TEST_P(RendererPaths, AFrameDrawnWhereItChangedEqualsItDrawnWhole) {
    const Captured captured = run_panel(GetParam());
    ASSERT_EQ(captured.error, std::nullopt);
    if (!captured.changes_only) GTEST_SKIP() << "this driver does not keep back buffers";
    ASSERT_TRUE(captured.before && captured.changed && captured.whole);
    const long area = static_cast<long>(captured.whole->width) * captured.whole->height;
    EXPECT_EQ(captured.before->drawn, area) << "the first picture was drawn whole";
    EXPECT_GT(captured.changed->drawn, 0) << "the change was drawn";
    EXPECT_LT(captured.changed->drawn, area) << "only where it changed";
    EXPECT_EQ(captured.whole->drawn, area) << "the expose drew the window whole";
    EXPECT_NE(differing_bytes(*captured.changed, *captured.before), 0u)
        << "the second picture differs from the first";
    ASSERT_EQ(captured.changed->rgb.size(), captured.whole->rgb.size());
    EXPECT_EQ(differing_bytes(*captured.changed, *captured.whole), 0u)
        << "bytes differing between the damaged and the whole drawing";
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererPaths,
                         testing::Values(RendererPath::gl, RendererPath::software),
                         [](const testing::TestParamInfo<RendererPath>& info) {
                             return std::string(renderer_path_name(info.param));
                         });

// SDL's software rasterizer is not GL's: measured on this frame, the two pictures are not
// pixel-identical. Where the GL picture is flat (a pixel and its eight neighbours alike) they
// differ by at most 2 levels a channel, from blending translucent fills with other rounding.
// On edges (anti-aliased fringes of shapes, glyphs placed between pixels, which GL samples
// linearly and SDL snaps to the nearest pixel) they differ by up to a whole step, on about
// 1.5 % of the pixels.
constexpr int kFlatTolerance = 2;
constexpr double kMostEdgePixelsApart = 0.03;

struct Difference {
    int largest_flat = 0;      // largest channel difference where the GL picture is flat
    std::size_t differing = 0; // pixels with a channel differing by more than kFlatTolerance
};

Difference compare(const SdlHost::Pixels& gl, const SdlHost::Pixels& software) {
    Difference difference;
    const auto pixel = [&](int x, int y) {
        x = std::clamp(x, 0, gl.width - 1);
        y = std::clamp(y, 0, gl.height - 1);
        return gl.rgb.data() + (static_cast<std::size_t>(y) * gl.width + x) * 3;
    };
    for (int y = 0; y < gl.height; ++y) {
        for (int x = 0; x < gl.width; ++x) {
            const std::uint8_t* a = pixel(x, y);
            const std::uint8_t* b = software.rgb.data() + (a - gl.rgb.data());
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    flat = flat && std::equal(a, a + 3, pixel(x + dx, y + dy));
            if (flat) difference.largest_flat = std::max(difference.largest_flat, largest);
            difference.differing += largest > kFlatTolerance ? 1 : 0;
        }
    }
    return difference;
}

TEST(RendererPathsCompared, TheSoftwarePictureIsTheGlPictureBarEdges) {
    const Captured gl = run_panel(RendererPath::gl);
    ASSERT_EQ(gl.error, std::nullopt);
    ASSERT_TRUE(gl.before && gl.whole) << "GL's pixels cannot be read back on this driver";
    const Captured software = run_panel(RendererPath::software);
    ASSERT_EQ(software.error, std::nullopt);
    ASSERT_TRUE(software.before && software.whole);
    for (const auto& [name, a, b] : {std::tuple{"first picture", *gl.before, *software.before},
                                     std::tuple{"second picture", *gl.whole, *software.whole}}) {
        ASSERT_EQ(a.width, b.width) << name;
        ASSERT_EQ(a.height, b.height) << name;
        const Difference difference = compare(a, b);
        const std::size_t area = static_cast<std::size_t>(a.width) * a.height;
        std::printf("%s: largest difference in flat areas %d; %zu of %zu pixels differ by more "
                    "than %d\n",
                    name, difference.largest_flat, difference.differing, area, kFlatTolerance);
        EXPECT_LE(difference.largest_flat, kFlatTolerance) << name;
        EXPECT_LE(static_cast<double>(difference.differing), kMostEdgePixelsApart * area) << name;
    }
}

} // namespace
} // namespace kovarel
