#include "platform/audio/resample.h"

#include <cmath>

namespace kovarel {

std::vector<std::int16_t> to_mono_at_rate(const DecodedSound& sound, std::uint32_t rate) {
    const std::size_t frames = sound.frames();
    if (frames == 0 || sound.rate <= 0 || rate == 0) return {};
    std::vector<double> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < sound.channels; ++c)
            sum += sound.samples[f * static_cast<std::size_t>(sound.channels) +
                                 static_cast<std::size_t>(c)];
        mono[f] = sum / sound.channels;
    }
    const auto out_frames = static_cast<std::size_t>(static_cast<std::uint64_t>(frames) * rate /
                                                     static_cast<std::uint64_t>(sound.rate));
    std::vector<std::int16_t> out(out_frames);
    const double step = static_cast<double>(sound.rate) / rate;
    for (std::size_t i = 0; i < out_frames; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(at);
        const double part = at - static_cast<double>(left);
        const double next = left + 1 < frames ? mono[left + 1] : mono[left];
        out[i] = static_cast<std::int16_t>(std::lround(mono[left] * (1 - part) + next * part));
    }
    return out;
}

} // namespace kovarel
