#pragma once
// The 0x27 scope family: span codec and assembly of one spectrum line per sweep.
#include <cstdint>
#include <optional>
#include <span>

#include "comm/civ_frame.h"

namespace kovarel {

// The eight total spans the transceiver offers, narrowest first.
inline constexpr std::array<std::uint32_t, 8> scope_spans{5'000,   10'000,  20'000,  50'000,
                                                          100'000, 200'000, 500'000, 1'000'000};

// Half span sent for a total span; values outside the list fall back to 5 kHz (the 10 kHz span).
std::uint32_t half_span_for(std::uint32_t total_span_hz);

// Half span from the three BCD bytes that carry its hundreds up to ten-millions digits.
std::uint32_t decode_half_span(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// Total span for a known half span; anything else has none.
std::optional<std::uint32_t> total_span_for_half(std::uint32_t half_span_hz);

// The longest line assembled: about eight sweeps of an IC-7300's 475 points. Only sweeps whose
// first division was lost pile up that far.
inline constexpr std::size_t scope_line_limit = 4096;

// Collects divisions 02..11 of the waveform frames into one line. A line that would grow past
// the limit is dropped with the rest of its sweep; the next sweep starts a fresh line.
class ScopeAssembler {
  public:
    ScopeAssembler() { line_.reserve(512); }

    struct Result {
        std::optional<std::uint32_t> span_hz; // a span carried by a centre-mode header
        bool line_complete = false;           // division 11 closed a non-empty line
    };

    // A frame with command 27 sub-command 00 (whole frame, FE..FD).
    Result add_waveform_frame(std::span<const std::uint8_t> frame);
    const Bytes& line() const { return line_; }

  private:
    Bytes line_;
    bool dropping_ = false; // until the sweep that overflowed ends
};

} // namespace kovarel
