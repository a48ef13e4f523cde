// Feeds arbitrary bytes, in arbitrary read sizes, to one network CAT client's session, with the
// worker taking a command now and then, and checks what the server relies on: answers are
// whole ASCII lines, bounded by the lines received; nothing is queued beyond the backlog but
// PTT releases; every frequency queued lies in the model's range; a line over the limit ends
// the session.
#include <cstddef>
#include <cstdint>

#include "comm/rigctl_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kovarel;
    if (size < 1) return 0;
    const auto& model = radio_models[data[0] % radio_models.size()];
    auto [sender, commands] = MessageQueue<LinkCommand>::create();
    PeerRadio radio(model, std::move(sender));
    RigctlSession session(radio);
    // The extended form echoes the line's words, so one answer may hold a whole line as well.
    const std::size_t longest_answer = rigctl_dump_state(model).size() + rigctl_line_limit + 64;
    std::size_t line_length = 0; // bytes since the last end of line
    std::size_t at = 1;
    while (at < size) {
        const std::size_t chunk = std::min<std::size_t>(size - at, 1 + data[at] % 97);
        const bool worker_takes = data[at] & 0x80;
        const auto bytes = std::span(data + at, chunk);
        at += chunk;
        const bool was_finished = session.finished();
        std::size_t lines = 0;
        for (const auto byte : bytes) {
            if (byte == '\n') {
                ++lines;
                line_length = 0;
            } else {
                ++line_length;
            }
        }
        const std::string answers = session.receive(bytes);
        if (was_finished && !answers.empty()) __builtin_trap();
        if (!was_finished && line_length > rigctl_line_limit && !session.finished())
            __builtin_trap();
        if (answers.size() > lines * longest_answer) __builtin_trap();
        if (!answers.empty() && answers.back() != '\n') __builtin_trap();
        for (const char ch : answers) {
            const auto u = static_cast<unsigned char>(ch);
            if (u >= 0x7F || (u < 0x20 && ch != '\n')) __builtin_trap();
        }
        const auto waiting = commands.edit_waiting([&](std::deque<LinkCommand>& queue) {
            std::size_t count = 0;
            for (const auto& command : queue) {
                const auto* f = std::get_if<cmd::SetFrequency>(&command);
                if (f && !model.accepts(f->hz)) __builtin_trap();
                const auto* ptt = std::get_if<cmd::SetPtt>(&command);
                if (!ptt || ptt->transmit) ++count;
            }
            return count;
        });
        if (waiting > peer_backlog_limit) __builtin_trap();
        // Now and then the worker takes everything waiting.
        if (worker_takes) {
            LinkCommand command;
            while (commands.try_receive(command) == ReceiveStatus::Item) {
            }
        }
    }
    return 0;
}
