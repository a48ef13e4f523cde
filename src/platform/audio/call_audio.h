#pragma once
// What the call launcher asks of the machine's sound: the output devices, a player on one of
// them, and MP3 files decoded for it. The program's is SDL2 audio with libmpg123; the console's
// tests pass their own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kovarel {

// Decoded sound: interleaved signed 16-bit samples, `channels` per frame.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

// Why an MP3 file gave no sound: it could not be opened, or it did not decode.
struct Mp3Error {
    enum class Kind { Unreadable, Undecodable };
    Kind kind = Kind::Unreadable;
    std::string text; // the system's or the decoder's own words
};

// An MP3 file's length: `opened` is false when the file could not be read; `seconds` is empty
// when the decoder could not tell it.
struct Mp3Duration {
    bool opened = false;
    std::optional<double> seconds;
};

// An open output stream. Plays what it is given at once; dropping it stops the sound and
// closes the stream.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // The library's error text when the sound could not be converted or queued.
    virtual std::optional<std::string> play(const DecodedSound& sound) = 0;
    virtual void stop() = 0;
    // True while sound given to `play` is still waiting to be heard.
    virtual bool playing() const = 0;
};

using PlayerOpening = std::variant<std::unique_ptr<SoundPlayer>, std::string>;

// One output of the device list: its place in the library's order with its name, kept together
// so that two outputs of the same name stay apart.
struct OutputDevice {
    std::size_t index = 0;
    std::string name;
    friend bool operator==(const OutputDevice&, const OutputDevice&) = default;
};

class CallAudio {
  public:
    virtual ~CallAudio() = default;
    // The output devices in the library's order; an empty entry is a device whose name could
    // not be read. Cheap: the list is kept until the devices change or `rescan` is called.
    virtual std::vector<std::optional<std::string>> output_devices() = 0;
    // Reads the devices from the system again.
    virtual void rescan() = 0;
    // The system's default output, when it has one and its name can be read.
    virtual std::optional<std::string> default_output_name() = 0;
    // Opens a stream on the given device (the one at its index when that still bears its name),
    // or on the system's default one; the failure is the library's error text.
    virtual PlayerOpening open_player(const std::optional<OutputDevice>& device) = 0;
    // Decodes at most `max_seconds` of the file.
    virtual std::variant<DecodedSound, Mp3Error> decode_mp3(const std::string& path,
                                                            double max_seconds) = 0;
    virtual Mp3Duration mp3_duration(const std::string& path) = 0;
    // Nothing needs sound for now: the library's audio part may be closed until the next call
    // above opens it again. Players still open keep it open.
    virtual void close_until_needed() {}
};

} // namespace kovarel
