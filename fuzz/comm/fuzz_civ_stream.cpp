// Feeds arbitrary bytes, in arbitrary read sizes, through the splitter, the address rule and
// the reply decoder, exactly as the link worker does.
#include <cstddef>
#include <cstdint>

#include "comm/command_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovarel;
    if (size < 1) return 0;
    const auto& model = radio_models[data[0] % radio_models.size()];
    ReplyDecoder decoder(model);
    LinkState state;
    FrameSplitter splitter;
    std::size_t events = 0;
    const auto emit = [&](LinkEvent) { ++events; };
    std::size_t at = 1;
    while (at < size) {
        const std::size_t chunk = std::min<std::size_t>(size - at, 1 + data[at] % 97);
        splitter.append(std::span(data + at, chunk));
        at += chunk;
        for (auto frame = splitter.next_frame(); !frame.empty(); frame = splitter.next_frame()) {
            if (frame.size() < min_frame_length || frame.front() != civ_preamble ||
                frame.back() != civ_end)
                __builtin_trap();
            if (is_from_radio(frame, model.civ_address)) decoder.decode(frame, state, emit);
        }
        if (splitter.buffered() > FrameSplitter::overflow_limit + 97) __builtin_trap();
    }
    return 0;
}
