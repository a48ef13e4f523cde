#include "platform/audio/sdl_network_sound.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

namespace kovarel {
namespace {

// One frame of the source (the radio's 20 ms) a callback, whatever the rate: a whole number of
// milliseconds, which drivers that pace themselves by the millisecond (SDL's disk driver) keep
// exactly.
Uint16 callback_samples(std::uint32_t rate, std::uint32_t frame_ms) {
    return static_cast<Uint16>(rate * frame_ms / 1000);
}

void SDLCALL play_callback(void* user, Uint8* stream, int length) {
    auto* audio = static_cast<MonoSoundStreams*>(user);
    audio->play(std::span(reinterpret_cast<std::int16_t*>(stream),
                          static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

void SDLCALL capture_callback(void* user, Uint8* stream, int length) {
    auto* audio = static_cast<MonoSoundStreams*>(user);
    audio->captured(std::span(reinterpret_cast<const std::int16_t*>(stream),
                              static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

class SdlNetworkSound final : public NetworkSound {
  public:
    explicit SdlNetworkSound(std::shared_ptr<MonoSoundStreams> audio) : audio_(std::move(audio)) {}
    ~SdlNetworkSound() override {
        // Closing waits for a callback under way, so the audio record outlives every call.
        if (output_ != 0) SDL_CloseAudioDevice(output_);
        if (capture_ != 0) SDL_CloseAudioDevice(capture_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::optional<std::string> start_subsystem() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string(SDL_GetError());
        subsystem_ = true;
        return std::nullopt;
    }

    // Mono signed 16-bit at the stream's rate; SDL converts whatever the device wants.
    std::optional<std::string> open(bool capture, const char* name, std::uint32_t rate) {
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.freq = static_cast<int>(rate);
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = callback_samples(rate, audio_->frame_length_ms());
        wanted.callback = capture ? capture_callback : play_callback;
        wanted.userdata = audio_.get();
        SDL_AudioSpec obtained;
        const SDL_AudioDeviceID id =
            SDL_OpenAudioDevice(name, capture ? 1 : 0, &wanted, &obtained, 0);
        if (id == 0) return std::string(SDL_GetError());
        (capture ? capture_ : output_) = id;
        SDL_PauseAudioDevice(id, 0);
        return std::nullopt;
    }

    bool any_open() const { return output_ != 0 || capture_ != 0; }

  private:
    std::shared_ptr<MonoSoundStreams> audio_;
    bool subsystem_ = false;
    SDL_AudioDeviceID output_ = 0;
    SDL_AudioDeviceID capture_ = 0;
};

// SDL opens by name and tells same-named outputs apart by the " (2)" it adds: the name at the
// chosen index opens that output, unless the list moved meanwhile.
std::string output_name(const OutputDevice& device) {
    const char* at_index = SDL_GetAudioDeviceName(static_cast<int>(device.index), 0);
    return at_index && std::string_view(at_index).starts_with(device.name) ? std::string(at_index)
                                                                           : device.name;
}

} // namespace

NetworkSoundOpening open_network_sound(std::shared_ptr<MonoSoundStreams> audio,
                                       const NetworkSoundDevices& devices) {
    NetworkSoundOpening opening;
    const auto rx_rate = audio->play_rate();
    const auto tx_rate = audio->capture_rate();
    auto sound = std::make_unique<SdlNetworkSound>(std::move(audio));
    if (auto error = sound->start_subsystem()) {
        opening.output_error = *error;
        if (devices.capture) opening.capture_error = *error;
        return opening;
    }
    const std::string output = devices.output ? output_name(*devices.output) : std::string();
    opening.output_error = sound->open(false, devices.output ? output.c_str() : nullptr, rx_rate);
    if (devices.capture)
        opening.capture_error =
            sound->open(true, devices.input ? devices.input->c_str() : nullptr, tx_rate);
    if (sound->any_open()) opening.sound = std::move(sound);
    return opening;
}

std::vector<std::optional<std::string>> capture_device_names() {
    std::vector<std::optional<std::string>> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return names;
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (name && *name)
            names.emplace_back(std::string(name));
        else
            names.emplace_back(std::nullopt);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

} // namespace kovarel
