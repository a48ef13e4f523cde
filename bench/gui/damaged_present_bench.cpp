// A window laid out as the spectrum window, presented after each sweep on SDL's software
// renderer (SDL's dummy video driver: the window's surface in memory, no display): the plot
// (620 x 80, at its own size) and the waterfall (its 475 x 100 ring stretched to 620 x 228)
// change, with a heading and a row of controls between them that do not. Drawn in the damage's
// boxes (the two pictures apart) against one box holding both, as before the damage was a list.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <imgui.h>

#include "platform/gui/fonts/fonts.h"
#include "platform/gui/host/software_renderer.h"
#include "platform/gui/textures/imgui_texture.h"
#include "platform/gui/textures/picture_damage.h"

using namespace kovarel;

namespace {

constexpr int window_width = 640;
constexpr int window_height = 460;
constexpr int plot_width = 620;
constexpr int plot_height = 80;
constexpr int ring_width = 475;
constexpr int ring_depth = 100;
constexpr float waterfall_height = 228.0f;

// RGBA pixels of random colour, with every fourth byte, the alpha, at 255 so that the picture is
// opaque.
std::vector<std::uint8_t> noise(std::mt19937& random, int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    return pixels;
}

struct Scene {
    Scene() {
        // SDL reads the variable in SDL_Init, so it has to be set before; the 1 replaces a value
        // already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench", 0, 0, window_width, window_height, 0);
        renderer = SoftwareRenderer::create().renderer;
        build_font_atlas(atlas);
        // The context borrows the atlas instead of making its own, so the atlas, a member, has to
        // outlive it: the destructor's body destroys the context before members go.
        context = ImGui::CreateContext(&atlas);
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from reading or writing a settings file, which would carry window state
        // between runs.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(window_width, window_height);
        renderer->textures().upload_font_atlas(atlas);
        renderer->attach_current_context();
        // A fixed seed gives both benchmarks the same pixels in every run.
        std::mt19937 random(7);
        plot = renderer->textures().create(plot_width, plot_height).texture;
        ring = renderer->textures().create(ring_width, ring_depth).texture;
        (void)renderer->textures().update(
            plot, whole_texture(plot_width, plot_height, noise(random, plot_width, plot_height)));
        (void)renderer->textures().update(
            ring, whole_texture(ring_width, ring_depth, noise(random, ring_width, ring_depth)));
        // The sweeps' pixels are made once here, which keeps the random generator out of the timed
        // loop.
        plot_pixels = noise(random, plot_width, plot_height);
        line = noise(random, ring_width, 1);
    }
    ~Scene() {
        ImGui::DestroyContext(context);
        // Reset by hand, since members are destroyed only after this body, when SDL has already
        // quit.
        renderer.reset();
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // One sweep: the plot painted anew, a line into the ring, and the window's frame.
    ImDrawData& sweep() {
        // The head steps backwards, 0, 99, 98 and so on, so the newest line is at the head and
        // older ones follow it. Adding the depth first keeps the remainder from going negative.
        head = (head + ring_depth - 1) % ring_depth;
        (void)renderer->textures().update(plot,
                                          whole_texture(plot_width, plot_height, plot_pixels));
        (void)renderer->textures().update(ring, PixelArea{0, head, ring_width, 1, line});
        // No platform backend runs here to set the elapsed time, which ImGui wants above zero; the
        // fixed value stands for fifteen sweeps a second.
        ImGui::GetIO().DeltaTime = 1.0f / 15.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("##scope", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted("📈 Analyseur de Spectre & Waterfall");
        ImGui::Button("DÉSACTIVER LE FLUX");
        ImGui::SameLine();
        ImGui::TextUnformatted("14.074.000 MHz   Étendue ±25 kHz");
        // The fixed places keep the pictures apart: the plot covers y 106 to 186 and the waterfall
        // 215 to 443. One box around both adds the 620 x 29 strip between them, which holds the
        // unchanged text and button.
        ImGui::SetCursorScreenPos(ImVec2(10.0f, 106.0f));
        ImGui::Image(imgui_texture(plot), ImVec2(plot_width, plot_height));
        ImGui::TextUnformatted("14.049          14.061          14.074          14.086");
        ImGui::Button("Palette");
        ImGui::SameLine();
        ImGui::TextUnformatted("Seuil 20 %   Contraste 1.0   Région 1");
        // The ring from its head down, then its first rows below, as the waterfall is drawn.
        ImGui::SetCursorScreenPos(ImVec2(10.0f, 215.0f));
        const ImVec2 top = ImGui::GetCursorScreenPos();
        // With the head at 25, `first` is 0.25 and the split lies at 215 + 228 * 0.75 = 386: rows
        // 25 to 99 fill the 171 pixels above it and rows 0 to 24 the 57 below, both at 2.28 pixels
        // a row. With the head at 0 the second image has no height.
        const float first = static_cast<float>(head) / ring_depth;
        const float split = top.y + waterfall_height * (1.0f - first);
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.AddImage(imgui_texture(ring), top, ImVec2(top.x + plot_width, split), ImVec2(0, first),
                      ImVec2(1, 1));
        draw.AddImage(imgui_texture(ring), ImVec2(top.x, split),
                      ImVec2(top.x + plot_width, top.y + waterfall_height), ImVec2(0, 0),
                      ImVec2(1, first));
        ImGui::End();
        ImGui::Render();
        // The draw data belongs to the ImGui context and holds until the next NewFrame, so a
        // caller has to finish with it before the next sweep.
        return *ImGui::GetDrawData();
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<SoftwareRenderer> renderer;
    ImFontAtlas atlas;
    ImGuiContext* context = nullptr;
    TextureHandle plot;
    TextureHandle ring;
    std::vector<std::uint8_t> plot_pixels;
    std::vector<std::uint8_t> line;
    int head = 0;
};

void presents(benchmark::State& state, bool one_box) {
    // Built outside the timed loop, so SDL's start, the font atlas and the first uploads are not
    // measured. The scene and the damage then live through all iterations, as each record follows
    // on from earlier frames.
    Scene scene;
    PictureDamage damage;
    // The plot keeps its id and its place from sweep to sweep, so its draw commands alone do not
    // tell that its pixels are new; the texture's version is looked up for that.
    const auto version = [&scene](ImTextureID id) {
        return scene.renderer->textures().version(reinterpret_cast<std::uintptr_t>(id));
    };
    long pixels = 0;
    long boxes = 0;
    long presented = 0;
    // The timing takes in the uploads and the ImGui frame as well as the present. Both benchmarks
    // share that part, so their difference comes from the boxes.
    for (auto _ : state) {
        ImDrawData& data = scene.sweep();
        DamageList boxes_drawn = damage.record(data, version);
        if (one_box) {
            // The bounds have to be taken before the list is cleared.
            const PixelBox all = boxes_drawn.bounds();
            boxes_drawn.clear();
            boxes_drawn.add(all);
        }
        const SoftwareRenderer::Presented done =
            scene.renderer->present(scene.window, data, boxes_drawn, SDL_Color{30, 30, 40, 255});
        if (!done.error.empty()) {
            state.SkipWithError(done.error.c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // Counting starts with the third present, so ten presents are averaged over eight.
        if (++presented > 2) { // past the first, drawn whole
            pixels += done.pixels;
            boxes += static_cast<long>(boxes_drawn.boxes().size());
        }
    }
    // With two presents or fewer nothing was summed, and the floor of 1 makes the averages 0
    // instead of dividing by zero or a negative count.
    const double counted = static_cast<double>(std::max<long>(presented - 2, 1));
    state.counters["pixels_a_present"] = static_cast<double>(pixels) / counted;
    state.counters["boxes_a_present"] = static_cast<double>(boxes) / counted;
}

void BM_SweepPresentedInTheDamagesBoxes(benchmark::State& state) {
    presents(state, false);
}
void BM_SweepPresentedInOneBox(benchmark::State& state) {
    presents(state, true);
}
BENCHMARK(BM_SweepPresentedInTheDamagesBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepPresentedInOneBox)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
