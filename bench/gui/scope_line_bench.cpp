// Cost of one scope line from the wire to the texture: the worker assembles the sweep's eleven
// waveform frames, the console smooths the line, colours one waterfall row and uploads that row.
// The texture is the renderer's (a hidden SDL window's GL context, Mesa's software renderer
// under Xvfb) when a display is at hand, and a copy into memory otherwise.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "comm/civ_frame.h"
#include "comm/scope_stream.h"
#include "gui/scope/scope_state.h"
#include "gui/scope/waterfall_upload.h"
#include "platform/gui/textures/gl_textures.h"
#include "platform/gui/textures/pixel_area.h"

using namespace kovarel;
using namespace std::chrono_literals;

namespace {

// One IC-7300 sweep: the header division and ten divisions of 50 points (the last 25), 475 in
// all, as the radio sends them to the controller.
std::vector<Bytes> sweep_frames(int seed) {
    std::vector<Bytes> frames;
    Bytes header{0x00, 0x01, 0x11, 0x00};
    const auto centre = encode_frequency(14'074'000);
    header.insert(header.end(), centre.begin(), centre.end());
    const auto half = encode_frequency(25'000);
    header.insert(header.end(), half.begin(), half.end());
    header.push_back(0x00);
    frames.push_back(build_frame(controller_address, 0x94, 0x27, 0x00, header));
    for (std::uint8_t division : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11}) {
        Bytes data{0x00, division, 0x11};
        const int points = division == 0x11 ? 25 : 50;
        for (int i = 0; i < points; ++i)
            data.push_back(static_cast<std::uint8_t>((seed * 13 + i * 7 + division) % 160));
        frames.push_back(build_frame(controller_address, 0x94, 0x27, 0x00, data));
    }
    return frames;
}

// Textures only; the rest of the host is not used here.
class TextureOnlyHost : public ViewportHost {
  public:
    ViewportState root_state() const override { return {}; }
    ViewportState show_viewport(const ViewportRequest&, const std::function<void()>&) override {
        return {};
    }
    void focus_viewport(const std::string&) override {}
    void request_redraw() override {}
    void request_redraw_after(std::chrono::milliseconds) override {}
    std::function<void()> redraw_handle() override {
        return [] {};
    }
};

// The texture as a block of memory: an upload is a copy of the rows.
class MemoryTextures final : public TextureOnlyHost {
  public:
    int max_texture_size() const override { return 16384; }
    TextureCreation create_texture(int width, int height) override {
        const std::uintptr_t id = next_++;
        textures_[id] = {width, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
        return {TextureHandle{id}, {}};
    }
    std::optional<std::string> update_texture(TextureHandle texture,
                                              const PixelArea& area) override {
        Texture& t = textures_.at(texture.value);
        const std::size_t row = std::size_t(area.width) * 4;
        for (int y = 0; y < area.height; ++y)
            std::memcpy(t.pixels.data() + (std::size_t(area.y + y) * t.width + area.x) * 4,
                        area.pixels.data() + std::size_t(y) * row, row);
        return std::nullopt;
    }
    void destroy_texture(TextureHandle texture) override { textures_.erase(texture.value); }

  private:
    struct Texture {
        int width;
        std::vector<std::uint8_t> pixels;
    };
    std::map<std::uintptr_t, Texture> textures_;
    std::uintptr_t next_ = 1;
};

// The renderer's textures in a hidden window's GL context, as the program makes them.
class GlTextureHost final : public TextureOnlyHost {
  public:
    static std::unique_ptr<GlTextureHost> open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        auto host = std::unique_ptr<GlTextureHost>(new GlTextureHost);
        host->window_ =
            SDL_CreateWindow("scope bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (host->window_ == nullptr) return nullptr;
        host->context_ = SDL_GL_CreateContext(host->window_);
        if (host->context_ == nullptr) return nullptr;
        SDL_GL_MakeCurrent(host->window_, host->context_);
        host->textures_ = std::make_unique<GlTextures>();
        return host;
    }
    ~GlTextureHost() override {
        textures_.reset();
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    int max_texture_size() const override { return textures_->max_size(); }
    TextureCreation create_texture(int width, int height) override {
        return textures_->create(width, height);
    }
    std::optional<std::string> update_texture(TextureHandle texture,
                                              const PixelArea& area) override {
        return textures_->update(texture, area);
    }
    void destroy_texture(TextureHandle texture) override { textures_->destroy(texture); }
    const char* renderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

  private:
    GlTextureHost() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlTextures> textures_;
};

// Every iteration: one sweep's frames assembled into a line, the line added, one picture taken
// (33 ms later than the last, so every line is uploaded: the worst case).
void run_lines(benchmark::State& state, ViewportHost& host) {
    std::vector<std::vector<Bytes>> sweeps;
    for (int seed = 0; seed < 16; ++seed)
        sweeps.push_back(sweep_frames(seed));
    ScopeAssembler assembler;
    ScopeState scope;
    reset_scope_buffers(scope);
    ConsoleInstant now{};
    std::size_t n = 0;
    for (auto _ : state) {
        for (const Bytes& frame : sweeps[n++ % sweeps.size()]) {
            if (assembler.add_waveform_frame(frame).line_complete)
                accept_scope_line(scope, assembler.line());
        }
        now += 34ms;
        benchmark::DoNotOptimize(refresh_scope_picture(scope, host, now));
    }
    state.counters["rows"] = static_cast<double>(scope.settings.depth);
}

void BM_ScopeLineToMemoryTexture(benchmark::State& state) {
    MemoryTextures host;
    run_lines(state, host);
}
BENCHMARK(BM_ScopeLineToMemoryTexture)->Unit(benchmark::kMicrosecond);

void BM_ScopeLineToGlTexture(benchmark::State& state) {
    static std::unique_ptr<GlTextureHost> host = GlTextureHost::open();
    if (!host) {
        state.SkipWithError("no display for a GL context");
        return;
    }
    state.SetLabel(host->renderer());
    run_lines(state, *host);
}
BENCHMARK(BM_ScopeLineToGlTexture)->Unit(benchmark::kMicrosecond);

// The parts, to see where the time goes.
void BM_AssembleOneSweep(benchmark::State& state) {
    const std::vector<Bytes> frames = sweep_frames(3);
    ScopeAssembler assembler;
    for (auto _ : state)
        for (const Bytes& frame : frames)
            benchmark::DoNotOptimize(assembler.add_waveform_frame(frame));
}
BENCHMARK(BM_AssembleOneSweep)->Unit(benchmark::kMicrosecond);

void BM_SmoothAndColourOneLine(benchmark::State& state) {
    ScopeState scope;
    reset_scope_buffers(scope);
    std::vector<ScopeLineData> lines;
    for (int seed = 0; seed < 16; ++seed)
        lines.push_back(ScopeLineData(475, static_cast<std::uint8_t>(seed * 9)));
    std::size_t n = 0;
    for (auto _ : state)
        accept_scope_line(scope, lines[n++ % lines.size()]);
}
BENCHMARK(BM_SmoothAndColourOneLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
