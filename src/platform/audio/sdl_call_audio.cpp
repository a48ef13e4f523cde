#include "platform/audio/sdl_call_audio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include <SDL.h>

#include "platform/audio/mp3_decoder.h"

namespace kovarel {

namespace {

// Every stream is opened in this format; SDL converts to what the device takes.
constexpr int stream_rate = 48000;
constexpr int stream_channels = 2;
constexpr Uint16 stream_buffer_frames = 2048;

class SdlSoundPlayer final : public SoundPlayer {
  public:
    SdlSoundPlayer(SDL_AudioDeviceID device, std::shared_ptr<std::atomic<int>> open_players)
        : device_(device), open_players_(std::move(open_players)) {
        ++*open_players_;
    }
    ~SdlSoundPlayer() override {
        SDL_CloseAudioDevice(device_);
        --*open_players_;
    }
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    std::optional<std::string> play(const DecodedSound& sound) override {
        if (sound.samples.empty()) return std::nullopt; // a silent call: nothing to queue
        if (sound.channels <= 0 || sound.channels > 255 || sound.rate <= 0)
            return std::string("format audio invalide");
        SDL_AudioStream* stream =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                               AUDIO_S16SYS, stream_channels, stream_rate);
        if (!stream) return std::string(SDL_GetError());
        std::optional<std::string> failure;
        const int bytes = static_cast<int>(sound.samples.size() * sizeof(std::int16_t));
        if (SDL_AudioStreamPut(stream, sound.samples.data(), bytes) != 0 ||
            SDL_AudioStreamFlush(stream) != 0) {
            failure = SDL_GetError();
        } else {
            std::vector<std::uint8_t> converted(
                static_cast<std::size_t>(std::max(SDL_AudioStreamAvailable(stream), 0)));
            const int got =
                SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
            if (got < 0 || (got > 0 && SDL_QueueAudio(device_, converted.data(),
                                                      static_cast<Uint32>(got)) != 0))
                failure = SDL_GetError();
        }
        SDL_FreeAudioStream(stream);
        if (failure) return failure;
        SDL_PauseAudioDevice(device_, 0);
        return std::nullopt;
    }

    void stop() override {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }

    bool playing() const override { return SDL_GetQueuedAudioSize(device_) > 0; }

  private:
    SDL_AudioDeviceID device_;
    std::shared_ptr<std::atomic<int>> open_players_;
};

class SdlCallAudio final : public CallAudio {
  public:
    SdlCallAudio() = default;
    ~SdlCallAudio() override { close(); }
    SdlCallAudio(const SdlCallAudio&) = delete;
    SdlCallAudio& operator=(const SdlCallAudio&) = delete;

    std::vector<std::optional<std::string>> output_devices() override {
        open();
        if (stale_.exchange(false)) read_devices();
        return devices_;
    }

    void rescan() override {
        init_error_.reset();
        open();
        stale_ = false;
        read_devices();
    }

    std::optional<std::string> default_output_name() override {
        if (!open()) return std::nullopt;
        char* name = nullptr;
        SDL_AudioSpec format;
        if (SDL_GetDefaultAudioInfo(&name, &format, 0) != 0 || !name) return std::nullopt;
        std::string text(name);
        SDL_free(name);
        return text;
    }

    PlayerOpening open_player(const std::optional<OutputDevice>& device) override {
        if (!open()) return *init_error_;
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.freq = stream_rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = stream_channels;
        wanted.samples = stream_buffer_frames;
        SDL_AudioSpec obtained;
        // SDL opens by name and tells same-named outputs apart by the " (2)" it adds to their
        // names: the name it gives at the chosen index is the one that opens that output. When
        // the list moved meanwhile (an unplug), the kept name is the best guess.
        std::string name;
        if (device) {
            const char* at_index = SDL_GetAudioDeviceName(static_cast<int>(device->index), 0);
            name = at_index && std::string_view(at_index).starts_with(device->name)
                       ? std::string(at_index)
                       : device->name;
        }
        const SDL_AudioDeviceID id =
            SDL_OpenAudioDevice(device ? name.c_str() : nullptr, 0, &wanted, &obtained, 0);
        if (id == 0) return std::string(SDL_GetError());
        return std::unique_ptr<SoundPlayer>(std::make_unique<SdlSoundPlayer>(id, open_players_));
    }

    std::variant<DecodedSound, Mp3Error> decode_mp3(const std::string& path,
                                                    double max_seconds) override {
        return decode_mp3_file(path, max_seconds);
    }

    Mp3Duration mp3_duration(const std::string& path) override { return mp3_file_duration(path); }

    void close_until_needed() override {
        if (*open_players_ == 0) close();
    }

  private:
    // Starts the subsystem once; a failure is kept (and not retried every frame) until `rescan`.
    bool open() {
        if (ready_) return true;
        if (init_error_) return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            init_error_ = SDL_GetError();
            return false;
        }
        ready_ = true;
        stale_ = true;
        // A device plugged in or out marks the list stale; the watch runs on the thread that
        // posts the event, so it only raises a flag.
        SDL_AddEventWatch(&SdlCallAudio::watch_devices, this);
        return true;
    }

    void close() {
        if (!ready_) return;
        SDL_DelEventWatch(&SdlCallAudio::watch_devices, this);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ready_ = false;
        devices_.clear();
    }

    static int SDLCALL watch_devices(void* self, SDL_Event* event) {
        if (event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED)
            static_cast<SdlCallAudio*>(self)->stale_ = true;
        return 0;
    }

    void read_devices() {
        devices_.clear();
        if (!ready_) return;
        const int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            if (name && *name)
                devices_.emplace_back(std::string(name));
            else
                devices_.emplace_back(std::nullopt);
        }
    }

    bool ready_ = false;
    std::optional<std::string> init_error_;
    std::shared_ptr<std::atomic<int>> open_players_ = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> stale_{true};
    std::vector<std::optional<std::string>> devices_;
};

} // namespace

std::shared_ptr<CallAudio> sdl_call_audio() {
    return std::make_shared<SdlCallAudio>();
}

} // namespace kovarel
