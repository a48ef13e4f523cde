// The host's two renderers drawing the same frames under Xvfb: the software path gives the GL
// path's picture, every text with the same ink, and on each path a frame drawn only where it
// changed, over the kept pixels, gives exactly the pixels of the same frame drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "draw_contrast.h"
#include "gui/metering/reception_actions.h"
#include "gui/shell/console_shell.h"
#include "gui/shell/main_bar.h"
#include "gui/widgets/bevel_button.h"
#include "platform/gui/fonts/fonts.h"
#include "platform/gui/host/sdl_host.h"
#include "platform/gui/textures/imgui_texture.h"
#include "radio/band_buttons.h"

namespace kovarel {
namespace {

constexpr const char* panel_title = "renderer paths";
constexpr const char* panel_window_name = "##whole";
constexpr const char* labels_window_name = "##labels";
constexpr OpaqueColour panel_clear_colour{30, 30, 40};

// A 40 x 24 picture: a gradient with a distinct last row, so a one-row write shows. Opaque
// like the waterfall, or with its alpha falling off to the left like the spectrum's rounded
// corners.
std::vector<std::uint8_t> gradient(std::uint8_t tag, bool translucent = false) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 10), tag,
                           static_cast<std::uint8_t>(translucent ? 60 + x * 4 : 255)});
    return pixels;
}

struct Pictures {
    TextureHandle opaque;
    TextureHandle translucent;
};

// What changes between the first picture and the second.
enum class Change {
    text_and_picture, // text, widgets and one row of the opaque picture
    patch,            // only a small patch over parts of the stretched pictures
    panel_patch,      // only a patch inside an opaque rounded panel, as a meter inside its own
    far_patches,      // two patches in opposite corners, over text and over a stretched picture
};

// Where the far patches are drawn; with the damage's margin each is redrawn in at most this
// many pixels.
const ImVec2 far_patch_size{8.0f, 6.0f};
const ImVec2 far_patch_corners[2] = {{12.0f, 8.0f}, {220.0f, 176.0f}};
constexpr long most_pixels_a_far_patch = 12 * 10;

// What the console's windows are made of: text in its faces (a colour pictograph and French
// accents included), widgets with rounded corners, anti-aliased shapes and pictures drawn 1:1
// and stretched (the waterfall is stretched, in two parts split between pixels), opaque or not
// (the spectrum's corners are transparent).
void panel_content(const Pictures& pictures, Change change, bool second_frame) {
    const bool second = second_frame && change == Change::text_and_picture;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(panel_window_name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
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
    if (pictures.opaque && pictures.translucent) {
        const ImTextureID opaque = imgui_texture(pictures.opaque);
        const ImTextureID translucent = imgui_texture(pictures.translucent);
        draw.AddImage(opaque, ImVec2(10.0f, 130.0f), ImVec2(50.0f, 154.0f));
        draw.AddImage(opaque, ImVec2(60.0f, 130.0f), ImVec2(140.0f, 178.0f));
        draw.AddImage(translucent, ImVec2(10.0f, 160.0f), ImVec2(50.0f, 184.0f));
        draw.AddImage(translucent, ImVec2(150.0f, 122.0f), ImVec2(213.0f, 157.0f));
        // As the waterfall's ring: the rows from the 7th down, then the first 7 below them.
        const float head = 7.0f / 24.0f;
        const float split = 158.0f + 30.0f * (1.0f - head);
        draw.AddImage(opaque, ImVec2(145.0f, 158.0f), ImVec2(235.0f, split), ImVec2(0.0f, head),
                      ImVec2(1.0f, 1.0f));
        draw.AddImage(opaque, ImVec2(145.0f, split), ImVec2(235.0f, 188.0f), ImVec2(0.0f, 0.0f),
                      ImVec2(1.0f, head));
    }
    if (change == Change::panel_patch) {
        draw.AddRectFilled(ImVec2(100.0f, 58.0f), ImVec2(170.0f, 100.0f), IM_COL32(70, 80, 95, 255),
                           6.0f);
        const ImU32 colour =
            second_frame ? IM_COL32(250, 250, 250, 255) : IM_COL32(20, 200, 20, 255);
        draw.AddRectFilled(ImVec2(118.0f, 70.0f), ImVec2(140.0f, 84.0f), colour);
    }
    if (change == Change::far_patches) {
        const ImU32 colour =
            second_frame ? IM_COL32(250, 250, 250, 255) : IM_COL32(20, 200, 20, 255);
        for (const ImVec2& corner : far_patch_corners)
            draw.AddRectFilled(
                corner, ImVec2(corner.x + far_patch_size.x, corner.y + far_patch_size.y), colour);
    }
    if (change == Change::patch) {
        const ImU32 colour =
            second_frame ? IM_COL32(250, 250, 250, 255) : IM_COL32(20, 200, 20, 255);
        draw.AddRectFilled(ImVec2(120.0f, 170.0f), ImVec2(128.0f, 176.0f), colour);
        draw.AddRectFilled(ImVec2(200.0f, 152.0f), ImVec2(206.0f, 184.0f), colour);
    }
    ImGui::End();
}

// The console's bevel buttons, lit as the console shows them at times.
struct ButtonLabel {
    std::string text;
    bool lit = false;
};

std::vector<ButtonLabel> console_button_labels() {
    std::vector<ButtonLabel> labels = {
        {menu_button_label},
        {recentre_button_label},
        {power_on_label},
        {power_off_label, true},
        {"A / B"},
        {"A = B"},
        {"SPLIT", true},
        {"LSB"},
        {"USB", true},
        {"CW"},
        {"AM"},
        {"FM"},
        {"DATA (D)"},
        {"RX ACTIF"},
        {"TX ACTIF", true},
        {"RX VEILLE"},
        {"LOCK\nOFF"},
        {"LOCK\nON", true},
        {"Activer"},
        {"FIL1", true},
        {"FIL2"},
        {"FIL3"},
        {"OFF"},
        {"AMP1"},
        {"AMP2"},
        {"FAST"},
        {"MID"},
        {"SLOW"},
        {"REGLAGES GAINS & PUISSANCE"},
        {"ACTIVER LE FLUX"},
        {"DÉSACTIVER LE FLUX", true},
        {"■ ARRÊTER LA BOUCLE", true},
        {"▶ DÉMARRER LA BOUCLE"},
    };
    for (const ReceptionSwitchRow& row : reception_switches)
        labels.push_back({row.label});
    for (const BandButton& band : band_buttons())
        labels.push_back({std::string(band.label)});
    return labels;
}

constexpr int label_columns = 3;
constexpr Vec2f label_button_size{200.0f, 32.0f};
constexpr float label_gap = 6.0f;

Vec2f labels_panel_size(std::size_t count) {
    const auto rows = static_cast<float>((count + label_columns - 1) / label_columns);
    return {label_columns * (label_button_size.x + label_gap) + label_gap,
            rows * (label_button_size.y + label_gap) + label_gap};
}

// Every label of the console's buttons on its button, in a grid.
void labels_content(const ConsoleActions& app, const std::vector<ButtonLabel>& labels) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(labels_window_name, nullptr, ImGuiWindowFlags_NoDecoration);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float column = static_cast<float>(i % label_columns);
        const float row = static_cast<float>(i / label_columns);
        ImGui::SetCursorScreenPos(ImVec2(label_gap + column * (label_button_size.x + label_gap),
                                         label_gap + row * (label_button_size.y + label_gap)));
        bevel_button(app, (labels[i].text + "##" + std::to_string(i)).c_str(), label_button_size,
                     labels[i].lit);
    }
    ImGui::End();
}

// The texts of one ImGui window as drawn so far in this frame; a text drawn twice over itself
// (a lit button's label, thickened by a second pass half a pixel aside) is one text.
std::vector<DrawnText> texts_of_window(const char* name, OpaqueColour clear) {
    ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (window == nullptr) return {};
    ImDrawList* lists[] = {window->DrawList};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 1;
    std::vector<DrawnText> texts;
    for (DrawnText& text : drawn_texts(data, *ImGui::GetIO().Fonts, {clear.r, clear.g, clear.b})) {
        auto same = std::find_if(texts.begin(), texts.end(), [&](const DrawnText& earlier) {
            return earlier.text == text.text && earlier.box.Overlaps(text.box);
        });
        if (same != texts.end())
            same->box.Add(text.box);
        else
            texts.push_back(std::move(text));
    }
    return texts;
}

struct Captured {
    std::optional<SdlHost::Pixels> before;  // the first picture, drawn whole
    std::optional<SdlHost::Pixels> changed; // the second, drawn where it changed
    std::optional<SdlHost::Pixels> whole;   // the second again, drawn whole after an expose
    std::optional<SdlHost::Pixels> labels;  // the button labels, in the first picture's frame
    std::vector<DrawnText> panel_texts;     // the texts of the first picture
    std::vector<DrawnText> label_texts;     // and of the labels' window
    bool changes_only = false;
    std::optional<std::string> error;
    PicturesBlitted blitted;
};

void set_renderer(RendererPath path) {
    setenv("KOVAREL_RENDERER", renderer_path_name(path), 1);
}

// Runs eight frames of the panel on a host forced to `path`: the first picture for six, the
// second (`change` made) in the seventh, and the eighth after an expose; `with_labels`, the
// window of the console's button labels beside it.
Captured run_panel(RendererPath path, Change change = Change::text_and_picture,
                   bool with_labels = false) {
    Captured captured;
    set_renderer(path);
    SdlHostCreation created = SdlHost::create(
        MainWindowOptions{"renderer paths main", Vec2f{10.0f, 10.0f}, Vec2f{200.0f, 40.0f},
                          [](ImFontAtlas& atlas) { build_font_atlas(atlas); }});
    if (!created.host) {
        captured.error = created.error;
        return captured;
    }
    SdlHost& host = *created.host;
    EXPECT_EQ(host.renderer_path(), path);
    ConsoleServices services;
    services.font = [](FontFace face, float size) { return font(face, size); };
    const ConsoleShell console(std::move(services));
    const std::vector<ButtonLabel> labels = console_button_labels();
    captured.changes_only = host.draws_changes_only();
    Pictures pictures;
    int frame = 0;
    const std::vector<std::uint8_t> first = gradient(40);
    const std::vector<std::uint8_t> see_through = gradient(90, true);
    const std::vector<std::uint8_t> replaced = gradient(200);
    captured.error = host.run(
        [&] {
            if (!pictures.opaque) {
                pictures.opaque = host.create_texture(40, 24).texture;
                pictures.translucent = host.create_texture(40, 24).texture;
                EXPECT_EQ(host.update_texture(pictures.opaque, whole_texture(40, 24, first)),
                          std::nullopt);
                EXPECT_EQ(
                    host.update_texture(pictures.translucent, whole_texture(40, 24, see_through)),
                    std::nullopt);
            }
            if (frame == 6 && change == Change::text_and_picture) {
                const std::span<const std::uint8_t> row(replaced.data() + 23 * 40 * 4, 40 * 4);
                EXPECT_EQ(host.update_texture(pictures.opaque, PixelArea{0, 23, 40, 1, row, 0}),
                          std::nullopt);
            }
            host.show_viewport(
                ViewportRequest{
                    "panel", panel_title, {}, Vec2f{40, 200}, Vec2f{240, 190}, panel_clear_colour},
                [&] {
                    panel_content(pictures, change, frame >= 6);
                    if (frame == 5)
                        captured.panel_texts =
                            texts_of_window(panel_window_name, panel_clear_colour);
                });
            if (with_labels) {
                const OpaqueColour clear{20, 20, 24};
                host.show_viewport(ViewportRequest{"labels",
                                                   "renderer paths labels",
                                                   {},
                                                   Vec2f{300, 40},
                                                   labels_panel_size(labels.size()),
                                                   clear},
                                   [&] {
                                       labels_content(console, labels);
                                       if (frame == 5)
                                           captured.label_texts =
                                               texts_of_window(labels_window_name, clear);
                                   });
            }
            host.request_redraw_after(std::chrono::milliseconds(5));
        },
        [&] {
            if (frame == 5) {
                captured.before = host.read_pixels("panel");
                if (with_labels) captured.labels = host.read_pixels("labels");
            }
            if (frame == 6) {
                captured.changed = host.read_pixels("panel");
                SDL_Event expose{};
                expose.type = SDL_WINDOWEVENT;
                expose.window.event = SDL_WINDOWEVENT_EXPOSED;
                for (Uint32 id = 1; id < 64; ++id) {
                    SDL_Window* window = SDL_GetWindowFromID(id);
                    if (window != nullptr && std::string(SDL_GetWindowTitle(window)) == panel_title)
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
    if (pictures.opaque) host.destroy_texture(pictures.opaque);
    if (pictures.translucent) host.destroy_texture(pictures.translucent);
    captured.blitted = host.pictures_blitted();
    return captured;
}

std::size_t differing_bytes(const SdlHost::Pixels& a, const SdlHost::Pixels& b) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        differing += a.rgb[i] != b.rgb[i] ? 1 : 0;
    return differing;
}

class RendererPaths : public testing::TestWithParam<std::tuple<RendererPath, Change>> {};

TEST_P(RendererPaths, AFrameDrawnWhereItChangedEqualsItDrawnWhole) {
    const auto [path, change] = GetParam();
    const Captured captured = run_panel(path, change);
    ASSERT_EQ(captured.error, std::nullopt);
    // The software renderer's windows keep their pixels on every machine; only GL drivers may
    // flip their buffers.
    if (path == RendererPath::software) {
        ASSERT_TRUE(captured.changes_only);
    }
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
    // Software GL draws every change through one scissor; the software renderer draws far
    // changes each in its own box, and nothing between them.
    if (change == Change::far_patches && path == RendererPath::software) {
        EXPECT_LE(captured.changed->drawn, 2 * most_pixels_a_far_patch);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererPaths,
                         testing::Combine(testing::Values(RendererPath::gl, RendererPath::software),
                                          testing::Values(Change::text_and_picture, Change::patch,
                                                          Change::panel_patch,
                                                          Change::far_patches)),
                         [](const testing::TestParamInfo<std::tuple<RendererPath, Change>>& info) {
                             const Change change = std::get<1>(info.param);
                             return std::string(renderer_path_name(std::get<0>(info.param))) +
                                    (change == Change::patch         ? "_patch"
                                     : change == Change::panel_patch ? "_panel_patch"
                                     : change == Change::far_patches ? "_far_patches"
                                                                     : "_text_and_picture");
                         });

// The same two far changes on a host told to draw every window whole (KOVAREL_DRAW_WHOLE):
// the software renderer's picture drawn in two boxes is that one, byte for byte.
TEST(RendererPathsWhole, FarChangesDrawnApartGiveTheWholeDrawingsPicture) {
    const Captured apart = run_panel(RendererPath::software, Change::far_patches);
    setenv("KOVAREL_DRAW_WHOLE", "1", 1);
    const Captured whole = run_panel(RendererPath::software, Change::far_patches);
    unsetenv("KOVAREL_DRAW_WHOLE");
    ASSERT_EQ(apart.error, std::nullopt);
    ASSERT_EQ(whole.error, std::nullopt);
    ASSERT_TRUE(apart.changes_only);
    ASSERT_FALSE(whole.changes_only);
    ASSERT_TRUE(apart.changed && whole.changed);
    EXPECT_LE(apart.changed->drawn, 2 * most_pixels_a_far_patch);
    EXPECT_EQ(whole.changed->drawn,
              static_cast<long>(whole.changed->width) * whole.changed->height);
    ASSERT_EQ(apart.changed->rgb.size(), whole.changed->rgb.size());
    EXPECT_NE(differing_bytes(*apart.changed, *apart.before), 0u) << "the patches changed";
    EXPECT_EQ(differing_bytes(*apart.changed, *whole.changed), 0u);
}

// SDL's software rasterizer is not GL's: measured on this frame, the two pictures are not
// pixel-identical. Where the GL picture is flat (a pixel and its eight neighbours alike) they
// differ by at most 2 levels a channel, from blending translucent fills with other rounding.
// On edges (anti-aliased fringes of shapes, and the glyphs' own fringes blended with other
// rounding; every glyph lies 1:1 on whole pixels) they differ by up to a whole step, on about
// 1.3 % of the pixels. The stretched pictures add about 1.7 %: the translucent one blended in
// whole levels (at most 4 apart), the waterfall-like one by the sub-pixel its split is moved to
// the nearest pixel edge (steep texel steps only). 2.5 % and 3.0 % of the pixels in all, where
// the triangle mapper of SDL gave 4.3 % and 4.8 %. A picture drawn at its own size is GL's.
// Texts are not judged by this count (a letter lost is fewer pixels than it allows) but each
// by its ink, below.
constexpr int flat_tolerance = 2;
constexpr double most_edge_pixels_apart = 0.04;

struct Difference {
    int largest_flat = 0;       // largest channel difference where the GL picture is flat
    std::size_t differing = 0;  // pixels with a channel differing by more than flat_tolerance
    int largest_in_picture = 0; // largest channel difference in the opaque picture drawn 1:1
};

// Where panel_content draws the opaque picture at its own size.
bool in_picture_at_size(int x, int y) {
    return x >= 10 && x < 50 && y >= 130 && y < 154;
}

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
            if (in_picture_at_size(x, y))
                difference.largest_in_picture = std::max(difference.largest_in_picture, largest);
            difference.differing += largest > flat_tolerance ? 1 : 0;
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
    // Each frame's pictures go through SDL's blitter: 2 at their size, 4 stretched, in each of
    // the three frames drawn (at least: a window may be exposed more than once).
    EXPECT_GE(software.blitted.at_size, 2 * 3);
    EXPECT_GE(software.blitted.stretched, 4 * 3);
    for (const auto& [name, a, b] : {std::tuple{"first picture", *gl.before, *software.before},
                                     std::tuple{"second picture", *gl.whole, *software.whole}}) {
        ASSERT_EQ(a.width, b.width) << name;
        ASSERT_EQ(a.height, b.height) << name;
        const Difference difference = compare(a, b);
        const std::size_t area = static_cast<std::size_t>(a.width) * a.height;
        std::printf("%s: largest difference in flat areas %d; %zu of %zu pixels differ by more "
                    "than %d\n",
                    name, difference.largest_flat, difference.differing, area, flat_tolerance);
        EXPECT_LE(difference.largest_flat, flat_tolerance) << name;
        EXPECT_EQ(difference.largest_in_picture, 0) << name;
        EXPECT_LE(static_cast<double>(difference.differing), most_edge_pixels_apart * area) << name;
    }
}

// Text is what a reader sees whole or not: a letter missing is too few pixels for the picture's
// tolerance, so each text's ink, the sum of its coverage over its box, is compared on its own.
constexpr double most_ink_apart = 0.03;

// The colour most of the box shows: what the text is drawn on.
std::array<std::uint8_t, 3> commonest_colour(const SdlHost::Pixels& picture, int x0, int y0, int x1,
                                             int y1) {
    std::map<std::array<std::uint8_t, 3>, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p =
                picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
            ++counts[{p[0], p[1], p[2]}];
        }
    std::array<std::uint8_t, 3> commonest{};
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            commonest = colour;
            most = count;
        }
    return commonest;
}

// The text's ink in a picture, in whole pixels of its colour: each pixel of its box counts by
// how far it moved from the colour the box is drawn on toward the text's.
double ink(const SdlHost::Pixels& picture, const DrawnText& text) {
    const int x0 = std::clamp(static_cast<int>(std::floor(text.box.Min.x)), 0, picture.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(text.box.Min.y)), 0, picture.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(text.box.Max.x)), 0, picture.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(text.box.Max.y)), 0, picture.height);
    const std::array<std::uint8_t, 3> ground = commonest_colour(picture, x0, y0, x1, y1);
    const std::uint8_t full[3] = {text.colour.r, text.colour.g, text.colour.b};
    int full_distance = 0;
    for (int c = 0; c < 3; ++c)
        full_distance += std::abs(int(full[c]) - int(ground[c]));
    if (full_distance == 0) return 0.0;
    long sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p =
                picture.rgb.data() + (static_cast<std::size_t>(y) * picture.width + x) * 3;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(p[c]) - int(ground[c]));
        }
    return static_cast<double>(sum) / full_distance;
}

TEST(RendererPathsCompared, EveryTextHasTheSameInkOnBothPaths) {
    const Captured gl = run_panel(RendererPath::gl, Change::text_and_picture, true);
    ASSERT_EQ(gl.error, std::nullopt);
    ASSERT_TRUE(gl.before && gl.labels) << "GL's pixels cannot be read back on this driver";
    const Captured software = run_panel(RendererPath::software, Change::text_and_picture, true);
    ASSERT_EQ(software.error, std::nullopt);
    ASSERT_TRUE(software.before && software.labels);
    ASSERT_GE(gl.label_texts.size(), console_button_labels().size()) << "every label drawn";
    std::size_t compared = 0;
    for (const auto& [window, texts, texts_again, a, b] :
         {std::tuple{"panel", gl.panel_texts, software.panel_texts, *gl.before, *software.before},
          std::tuple{"labels", gl.label_texts, software.label_texts, *gl.labels,
                     *software.labels}}) {
        ASSERT_EQ(texts.size(), texts_again.size()) << window << ": the same texts on both paths";
        ASSERT_EQ(a.width, b.width) << window;
        ASSERT_EQ(a.height, b.height) << window;
        std::printf("%s: %-28s %9s %9s %7s\n", window, "text", "ink GL", "ink soft", "apart");
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const DrawnText& text = texts[i];
            ASSERT_EQ(text.text, texts_again[i].text) << window;
            const double on_gl = ink(a, text);
            const double on_software = ink(b, text);
            const double apart = on_gl > 0.0 ? std::fabs(on_software - on_gl) / on_gl : 1.0;
            std::printf("%s: %-28s %9.1f %9.1f %6.1f%%\n", window, text.text.c_str(), on_gl,
                        on_software, apart * 100.0);
            EXPECT_GT(on_gl, 0.0) << window << ": \"" << text.text << "\" drew no ink";
            EXPECT_LE(apart, most_ink_apart)
                << window << ": \"" << text.text << "\" has " << on_gl << " pixels of ink on GL, "
                << on_software << " on the software path";
            ++compared;
        }
    }
    EXPECT_GT(compared, console_button_labels().size());
}

} // namespace
} // namespace kovarel
