#pragma once
// CI-V at byte level: frame layout, BCD codecs for frequencies and levels, and the splitter
// that cuts a received byte stream into frames.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kovarel {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t civ_preamble = 0xFE;
inline constexpr std::uint8_t civ_end = 0xFD;
inline constexpr std::uint8_t controller_address = 0xE0;
inline constexpr std::uint8_t broadcast_address = 0x00;
inline constexpr std::uint8_t civ_ack = 0xFB;
inline constexpr std::uint8_t civ_nak = 0xFA;
inline constexpr std::size_t min_frame_length = 6;

// FE FE to from command [sub-command] data FD.
Bytes build_frame(std::uint8_t to, std::uint8_t from, std::uint8_t command,
                  std::optional<std::uint8_t> sub_command, std::span<const std::uint8_t> data = {});

// A frame from the controller (E0) to the transceiver.
inline Bytes build_command(std::uint8_t radio_address, std::uint8_t command,
                           std::optional<std::uint8_t> sub_command,
                           std::span<const std::uint8_t> data = {}) {
    return build_frame(radio_address, controller_address, command, sub_command, data);
}

// Five bytes of packed BCD, least significant pair first; digits above the tenth are dropped.
std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz);
// Sum over k of (high nibble * 10 + low nibble) * 100^k; nibbles above 9 are not rejected.
std::uint64_t decode_frequency(std::span<const std::uint8_t, 5> bytes);

// Two bytes: hundreds, then tens and units as BCD.
std::array<std::uint8_t, 2> encode_level(std::uint8_t level);
// Any number of data bytes read as big-endian BCD, limited to 255 (one byte: its two digits).
std::uint8_t decode_level(std::span<const std::uint8_t> data);

// The console's rule: addressed to E0 or broadcast, sent by the transceiver.
constexpr bool is_from_radio(std::span<const std::uint8_t> frame, std::uint8_t radio_address) {
    return frame.size() >= 4 && (frame[2] == controller_address || frame[2] == broadcast_address) &&
           frame[3] == radio_address;
}

// Receive accumulator and splitter. Bytes are appended as they are read; next_frame() hands
// out one complete frame (FE FE .. FD, at least 6 bytes) at a time and consumes whatever it
// passes over. Frames shorter than 6 bytes are dropped here; the address rule is the caller's.
class FrameSplitter {
  public:
    // Above this many buffered bytes, an unfinished frame loses its leading FE so the search
    // can move on to a later preamble.
    static constexpr std::size_t overflow_limit = 1024;

    void append(std::span<const std::uint8_t> bytes);
    // The next frame, or an empty span when more bytes are needed. The span stays valid until
    // the next call to append() or next_frame().
    std::span<const std::uint8_t> next_frame();
    std::size_t buffered() const { return buffer_.size() - start_; }

  private:
    void compact();
    Bytes buffer_;
    std::size_t start_ = 0; // bytes before start_ are already consumed
};

} // namespace kovarel
