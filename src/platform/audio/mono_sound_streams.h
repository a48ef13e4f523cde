#pragma once
// What a sound device plays from and captures into: mono signed 16-bit samples, called from the
// device's own thread. The network link's audio implements it; the platform's SDL streams only
// move samples between it and the devices.
#include <cstdint>
#include <span>

namespace kovarel {

class MonoSoundStreams {
  public:
    virtual ~MonoSoundStreams() = default;
    virtual std::uint32_t play_rate() const = 0;
    virtual std::uint32_t capture_rate() const = 0;
    // The length of one frame of the source, asked of the device for each callback.
    virtual std::uint32_t frame_length_ms() const = 0;
    // Fills `out` with the next samples to play.
    virtual void play(std::span<std::int16_t> out) = 0;
    virtual void captured(std::span<const std::int16_t> samples) = 0;
};

} // namespace kovarel
