#pragma once
// The call launcher's sound for tests: a fixed device list, players that only count what they
// are given, MP3 files answered from tables.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/call_audio.h"

namespace kovarel {

class FakeCallAudio final : public CallAudio {
  public:
    struct Record {
        int opened = 0;
        int closed = 0;
        std::vector<std::optional<std::string>> opened_on;    // the device of each open
        std::vector<std::optional<std::size_t>> opened_index; // and its index in the list
        std::vector<std::size_t> frames_played;               // one entry per play
        std::vector<double> decode_limits;                    // max_seconds of each decode
        int library_closes = 0;                               // calls of close_until_needed
        int closes_with_player_open = 0;                      // of which while a stream was open
    };

    std::vector<std::optional<std::string>> devices;
    std::optional<std::string> default_output;
    std::optional<std::string> open_failure; // set: every open fails with this text
    std::optional<std::string> play_failure; // set: every play fails with this text
    std::function<void()> on_decode;         // called as each decode starts
    std::map<std::string, std::variant<DecodedSound, Mp3Error>> files;
    std::map<std::string, Mp3Duration> durations; // paths not listed cannot be opened
    std::shared_ptr<Record> record = std::make_shared<Record>();
    int rescans = 0;

    std::vector<std::optional<std::string>> output_devices() override { return devices; }
    void rescan() override { ++rescans; }
    std::optional<std::string> default_output_name() override { return default_output; }

    PlayerOpening open_player(const std::optional<OutputDevice>& device) override {
        if (open_failure) return *open_failure;
        ++record->opened;
        record->opened_on.push_back(device ? std::optional<std::string>(device->name)
                                           : std::nullopt);
        record->opened_index.push_back(device ? std::optional<std::size_t>(device->index)
                                              : std::nullopt);
        return std::unique_ptr<SoundPlayer>(std::make_unique<Player>(record, play_failure));
    }

    std::variant<DecodedSound, Mp3Error> decode_mp3(const std::string& path,
                                                    double max_seconds) override {
        record->decode_limits.push_back(max_seconds);
        if (on_decode) on_decode();
        auto it = files.find(path);
        if (it == files.end())
            return Mp3Error{Mp3Error::Kind::Unreadable, "No such file or directory"};
        return it->second;
    }

    Mp3Duration mp3_duration(const std::string& path) override {
        auto it = durations.find(path);
        return it == durations.end() ? Mp3Duration{} : it->second;
    }

    void close_until_needed() override {
        ++record->library_closes;
        if (record->opened > record->closed) ++record->closes_with_player_open;
    }

  private:
    class Player final : public SoundPlayer {
      public:
        Player(std::shared_ptr<Record> record, std::optional<std::string> failure)
            : record_(std::move(record)), failure_(std::move(failure)) {}
        ~Player() override { ++record_->closed; }
        std::optional<std::string> play(const DecodedSound& sound) override {
            if (failure_) return failure_;
            record_->frames_played.push_back(sound.frames());
            return std::nullopt;
        }
        void stop() override {}
        bool playing() const override { return false; }

      private:
        std::shared_ptr<Record> record_;
        std::optional<std::string> failure_;
    };
};

// `seconds` of silence at 8 kHz, mono.
inline DecodedSound silent_sound(double seconds) {
    DecodedSound sound;
    sound.rate = 8000;
    sound.channels = 1;
    sound.samples.assign(static_cast<std::size_t>(seconds * 8000), 0);
    return sound;
}

} // namespace kovarel
