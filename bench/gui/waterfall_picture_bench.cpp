// The spectrum window's pictures with each sweep, on SDL's software renderer (no display): the
// waterfall's ring stretched from 475 x 100 to the 620 x 283 pixels it takes on screen after one
// new line, by SDL's stretcher as a whole and by the stretch that keeps its rows filtered
// across; and the spectrum plot painted at 620 x 80 for a new line, layer by layer and by the
// window's painter.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <vector>

#include "gui/scope/spectrum_painter.h"
#include "gui/scope/spectrum_picture.h"
#include "platform/gui/host/stretched_pictures.h"
#include "platform/gui/textures/software_textures.h"

using namespace kovarel;

namespace {

constexpr int line_width = 475;
constexpr int depth = 100;
constexpr int out_width = 620;
constexpr int out_height = 283;

struct Renderer {
    Renderer() {
        anchor = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(anchor);
    }
    ~Renderer() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(anchor);
    }
    SDL_Surface* anchor;
    SDL_Renderer* renderer;
};

std::vector<std::uint8_t> noise_row(std::mt19937& random) {
    std::vector<std::uint8_t> row(line_width * 4);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    return row;
}

// A new line into the ring's next row, then the ring's two parts as the window draws them.
template <typename Stretch>
void lines(benchmark::State& state, SDL_Renderer* renderer, Stretch stretch) {
    SoftwareTextures textures(renderer);
    const TextureCreation texture = textures.create(line_width, depth);
    std::mt19937 random(5);
    for (int row = 0; row < depth; ++row) {
        const auto pixels = noise_row(random);
        (void)textures.update(texture.texture, PixelArea{0, row, line_width, 1, pixels});
    }
    const std::vector<std::uint8_t> line = noise_row(random);
    int head = 0;
    for (auto _ : state) {
        head = (head + depth - 1) % depth;
        (void)textures.update(texture.texture, PixelArea{0, head, line_width, 1, line});
        const int below = depth - head;
        const int split = out_height * below / depth;
        auto* source = reinterpret_cast<SDL_Texture*>(texture.texture.value);
        stretch(textures, source, SDL_Rect{0, head, line_width, below}, split);
        if (head != 0)
            stretch(textures, source, SDL_Rect{0, 0, line_width, head}, out_height - split);
    }
    textures.destroy(texture.texture);
}

void WholeBySdl(benchmark::State& state) {
    Renderer made;
    SDL_Texture* scratch = SDL_CreateTexture(made.renderer, SoftwareTextures::format,
                                             SDL_TEXTUREACCESS_TARGET, out_width, out_height);
    lines(state, made.renderer,
          [&](SoftwareTextures&, SDL_Texture* source, SDL_Rect texels, int height) {
              SDL_SetRenderTarget(made.renderer, scratch);
              SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
              const SDL_Rect whole{0, 0, out_width, height};
              if (SDL_RenderCopy(made.renderer, source, &texels, &whole) != 0 ||
                  SDL_RenderFlush(made.renderer) != 0)
                  state.SkipWithError(SDL_GetError());
          });
    SDL_DestroyTexture(scratch);
}
BENCHMARK(WholeBySdl)->Unit(benchmark::kMicrosecond);

void RowsKeptAcross(benchmark::State& state) {
    Renderer made;
    std::unique_ptr<StretchedPictures> pictures; // made with the ring's textures, at its first line
    lines(state, made.renderer,
          [&](SoftwareTextures& textures, SDL_Texture* source, SDL_Rect texels, int height) {
              if (!pictures)
                  pictures = std::make_unique<StretchedPictures>(made.renderer, textures);
              if (pictures->stretched(source, texels, out_width, height, SDL_PIXELFORMAT_RGB888) ==
                  nullptr)
                  state.SkipWithError(SDL_GetError());
          });
}
BENCHMARK(RowsKeptAcross)->Unit(benchmark::kMicrosecond);

// Sweeps as the radio sends them: a new line each time, noise around a level.
std::vector<ScopeLineData> sweeps() {
    std::mt19937 random(9);
    std::vector<ScopeLineData> made(8, ScopeLineData(line_width));
    for (ScopeLineData& line : made)
        for (auto& point : line)
            point = static_cast<std::uint8_t>(30 + random() % 50);
    return made;
}

// The plot painted layer by layer, each layer down its columns.
void SpectrumPainted(benchmark::State& state) {
    const std::vector<ScopeLineData> lines = sweeps();
    std::vector<PackedRgba> pixels;
    std::size_t sweep = 0;
    for (auto _ : state) {
        paint_spectrum(SpectrumScene{out_width, 80, 1.0f, 0.5f}, lines[sweep++ % lines.size()],
                       pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(SpectrumPainted)->Unit(benchmark::kMicrosecond);

// The painter the spectrum window uses: the background kept, the rows made one by one, by the
// plain path (0) and by SSE2 (1).
void SpectrumPainterRows(benchmark::State& state) {
    const std::vector<ScopeLineData> lines = sweeps();
    const auto path =
        state.range(0) == 0 ? SpectrumPainter::Path::plain : SpectrumPainter::Path::sse2;
    SpectrumPainter painter;
    std::vector<PackedRgba> pixels;
    std::size_t sweep = 0;
    for (auto _ : state) {
        painter.paint(SpectrumScene{out_width, 80, 1.0f, 0.5f}, lines[sweep++ % lines.size()],
                      pixels, path);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(SpectrumPainterRows)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
