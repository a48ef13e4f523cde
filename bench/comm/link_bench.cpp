// Link figures: splitter + decoder throughput on a realistic stream, and the wire load of the
// receive polling plan against the 11 520 B/s of 115200 baud.
#include <benchmark/benchmark.h>

#include "../../tests/comm/fake_link.h"
#include "comm/command_set.h"

using namespace kovarel;

namespace {

void append(Bytes& out, const Bytes& frame) {
    out.insert(out.end(), frame.begin(), frame.end());
}

// One second of what an IC-7300 sends while polled and streaming its scope at 20 sweeps a
// second: meter replies, transmit-state replies, slow-poll replies and 11 scope frames a sweep.
Bytes realistic_second() {
    Bytes stream;
    const auto reply = [](std::uint8_t cmd, std::optional<std::uint8_t> sub,
                          std::initializer_list<std::uint8_t> data) {
        return build_frame(controller_address, 0x94, cmd, sub,
                           std::span(data.begin(), data.size()));
    };
    for (int ms = 0; ms < 1000; ms += 40) {
        append(stream, reply(0x15, (ms / 40) % 2 ? 0x02 : 0x01, {0x01, 0x20}));
        if (ms % 80 == 0) append(stream, reply(0x1C, 0x00, {0x00}));
        if (ms % 160 == 0)
            append(stream, reply(0x03, std::nullopt, {0x00, 0x40, 0x07, 0x14, 0x00}));
    }
    for (int sweep = 0; sweep < 20; ++sweep) {
        Bytes header{0x00, 0x01, 0x11, 0x00};
        const auto centre = encode_frequency(14'074'000);
        header.insert(header.end(), centre.begin(), centre.end());
        const auto half = encode_frequency(25'000);
        header.insert(header.end(), half.begin(), half.end());
        header.push_back(0x00);
        append(stream, build_frame(controller_address, 0x94, 0x27, 0x00, header));
        for (std::uint8_t div : {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11}) {
            Bytes data{0x00, div, 0x11};
            data.insert(data.end(), div == 0x11 ? 25 : 50, static_cast<std::uint8_t>(sweep * 7));
            append(stream, build_frame(controller_address, 0x94, 0x27, 0x00, data));
        }
    }
    return stream;
}

void BM_SplitAndDecodeRealisticStream(benchmark::State& state) {
    const Bytes stream = realistic_second();
    std::size_t events = 0;
    for (auto _ : state) {
        FrameSplitter splitter;
        ReplyDecoder decoder(radio_models[0]);
        LinkState link;
        for (std::size_t at = 0; at < stream.size(); at += 64) { // reads of up to 64 bytes
            splitter.append(
                std::span(stream).subspan(at, std::min<std::size_t>(64, stream.size() - at)));
            for (auto f = splitter.next_frame(); !f.empty(); f = splitter.next_frame()) {
                if (is_from_radio(f, 0x94)) decoder.decode(f, link, [&](LinkEvent) { ++events; });
            }
        }
    }
    benchmark::DoNotOptimize(events);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["stream_B_per_s_of_radio_time"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_SplitAndDecodeRealisticStream);

// Bytes the worker writes per second of (virtual) time while receiving, with a radio that
// acknowledges everything.
void BM_ReceivePlanWireLoad(benchmark::State& state) {
    double bytes_per_second = 0;
    for (auto _ : state) {
        testing::WorkerRig rig;
        rig.acknowledge_everything();
        rig.worker->start();
        rig.run_until(std::chrono::milliseconds(150 + 10'000));
        std::size_t bytes = 0;
        for (const auto& w : rig.port->written)
            bytes += w.bytes.size();
        bytes_per_second = static_cast<double>(bytes) / 10.0;
    }
    state.counters["wire_B_per_s"] = bytes_per_second;
    state.counters["share_of_115200_baud"] = bytes_per_second / 11'520.0;
}
BENCHMARK(BM_ReceivePlanWireLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
