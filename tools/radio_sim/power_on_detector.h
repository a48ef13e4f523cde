#pragma once
// A switched-off transceiver hears nothing but the power-on burst: a long run of FE (the
// controller sends 150 of them before the frame's own FE FE) followed by A E0 18 01 FD.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kovarel {

// Preamble bytes needed before the address: the 150 wake-up bytes and the frame's FE FE.
inline constexpr std::size_t power_on_preamble = 152;

class PowerOnDetector {
  public:
    explicit PowerOnDetector(std::uint8_t radio_address)
        : tail_{radio_address, 0xE0, 0x18, 0x01, 0xFD} {}

    // True when these bytes complete a burst; the detector then starts afresh.
    bool feed(std::span<const std::uint8_t> bytes);
    void reset() { fe_run_ = 0, matched_ = 0; }

  private:
    std::array<std::uint8_t, 5> tail_;
    std::size_t fe_run_ = 0;  // consecutive FE bytes just seen
    std::size_t matched_ = 0; // bytes of tail_ matched after a long enough run
};

} // namespace kovarel
