// Cost of laying out the spectrum's marker labels, done once per frame while the spectrum is
// shown: markers spread evenly over a 600-point plot (a wide span of a broadcast band), and
// markers piled near one frequency (a pile-up of spots), where most labels are left out and
// the counts take their room from labels round after round.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gui/scope/spectrum_markers.h"

using namespace kovarel;

namespace {

MarkerArea plot() {
    return {.left = 0.0f,
            .width = 600.0f,
            .top = 0.0f,
            .lowest_hz = 14'049'000,
            .highest_hz = 14'099'000,
            .label_height = 14.0f,
            .rows = 3,
            .padding = 3.0f,
            .gap = 3.0f};
}

float five_and_a_half_per_character(std::string_view text) {
    return 5.5f * static_cast<float>(text.size());
}

std::vector<SpectrumMarker> markers(int count, std::uint64_t from_hz, std::uint64_t step_hz) {
    std::vector<SpectrumMarker> out;
    for (int i = 0; i < count; ++i)
        out.push_back({from_hz + static_cast<std::uint64_t>(i) * step_hz, "STN" + std::to_string(i),
                       MarkerKind::Spot, static_cast<std::size_t>(i), 1.0f});
    return out;
}

const MarkerBox plot_texts[] = {{295.0f, 4.0f, 305.0f, 13.0f}, {306.0f, 66.0f, 370.0f, 80.0f}};

void lay_out(benchmark::State& state, const std::vector<SpectrumMarker>& shown) {
    std::size_t hidden = 0;
    for (auto _ : state) {
        const MarkerLayout layout =
            lay_out_markers(shown, plot(), plot_texts, five_and_a_half_per_character);
        hidden = layout.hidden;
        benchmark::DoNotOptimize(layout.placed.data());
    }
    state.counters["hidden"] = static_cast<double>(hidden);
}

void BM_SpreadOverTheSpan(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    lay_out(state, markers(count, 14'049'000, 50'000 / static_cast<std::uint64_t>(count)));
}
BENCHMARK(BM_SpreadOverTheSpan)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);

void BM_PiledNearOneFrequency(benchmark::State& state) {
    lay_out(state, markers(static_cast<int>(state.range(0)), 14'080'000, 10));
}
BENCHMARK(BM_PiledNearOneFrequency)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
