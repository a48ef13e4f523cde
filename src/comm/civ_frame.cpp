#include "comm/civ_frame.h"

#include <algorithm>

namespace kovarel {

Bytes build_frame(std::uint8_t to, std::uint8_t from, std::uint8_t command,
                  std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data) {
    Bytes frame(6 + (sub_command ? 1 : 0) + data.size());
    frame[0] = civ_preamble;
    frame[1] = civ_preamble;
    frame[2] = to;
    frame[3] = from;
    frame[4] = command;
    std::size_t at = 5;
    if (sub_command) frame[at++] = *sub_command;
    std::copy(data.begin(), data.end(), frame.begin() + static_cast<std::ptrdiff_t>(at));
    frame.back() = civ_end;
    return frame;
}

std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz) {
    std::array<std::uint8_t, 5> out{};
    for (auto& byte : out) {
        const auto low = static_cast<std::uint8_t>(hz % 10);
        hz /= 10;
        const auto high = static_cast<std::uint8_t>(hz % 10);
        hz /= 10;
        byte = static_cast<std::uint8_t>(high << 4 | low);
    }
    return out;
}

std::uint64_t decode_frequency(std::span<const std::uint8_t, 5> bytes) {
    std::uint64_t hz = 0;
    std::uint64_t scale = 1;
    for (auto byte : bytes) {
        hz += static_cast<std::uint64_t>((byte >> 4) * 10 + (byte & 0x0F)) * scale;
        scale *= 100;
    }
    return hz;
}

std::array<std::uint8_t, 2> encode_level(std::uint8_t level) {
    const int tens_units = level % 100;
    return {static_cast<std::uint8_t>(level / 100),
            static_cast<std::uint8_t>((tens_units / 10) << 4 | tens_units % 10)};
}

std::uint8_t decode_level(std::span<const std::uint8_t> data) {
    auto pair = [](std::uint8_t b) {
        return static_cast<std::uint64_t>((b >> 4) * 10 + (b & 0x0F));
    };
    if (data.empty()) return 0;
    if (data.size() == 1)
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(pair(data[0]), 255));
    std::uint64_t sum = 0;
    for (auto byte : data) {
        sum = sum * 100 + pair(byte);
        if (sum >= 255) return 255; // only grows from here
    }
    return static_cast<std::uint8_t>(sum);
}

void FrameSplitter::append(std::span<const std::uint8_t> bytes) {
    compact();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void FrameSplitter::compact() {
    if (start_ == 0) return;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
}

std::span<const std::uint8_t> FrameSplitter::next_frame() {
    for (;;) {
        const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
        const auto end = buffer_.end();
        if (end - begin < 2) return {};
        const auto preamble = std::adjacent_find(begin, end, [](std::uint8_t a, std::uint8_t b) {
            return a == civ_preamble && b == civ_preamble;
        });
        if (preamble == end) {
            // Nothing that starts a frame: keep only the last byte, which may be the first FE
            // of a preamble still on its way.
            start_ = buffer_.size() - 1;
            return {};
        }
        const auto terminator = std::find(preamble, end, civ_end);
        if (terminator == end) {
            // No FD anywhere past this preamble. While too much is buffered, give up the
            // unfinished frame's leading FE and move to the next preamble, if any.
            auto from = preamble;
            while (static_cast<std::size_t>(end - from) > overflow_limit) {
                const auto next =
                    std::adjacent_find(from + 1, end, [](std::uint8_t a, std::uint8_t b) {
                        return a == civ_preamble && b == civ_preamble;
                    });
                if (next == end) {
                    start_ = buffer_.size() - 1;
                    return {};
                }
                from = next;
            }
            start_ = static_cast<std::size_t>(from - buffer_.begin());
            return {};
        }
        const auto frame_begin = static_cast<std::size_t>(preamble - buffer_.begin());
        const auto frame_end = static_cast<std::size_t>(terminator - buffer_.begin()) + 1;
        start_ = frame_end;
        if (frame_end - frame_begin < min_frame_length) continue;
        return std::span<const std::uint8_t>(buffer_.data() + frame_begin, frame_end - frame_begin);
    }
}

} // namespace kovarel
