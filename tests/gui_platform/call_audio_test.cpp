// The call launcher's real sound: MP3 files made at test time with lame, decoded by libmpg123,
// and played through SDL's disk audio driver, whose output file holds what reached the device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "platform/audio/mp3_decoder.h"
#include "platform/audio/sdl_call_audio.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;

constexpr int rate = 48000;
constexpr int tone_frames = 28800; // 0.6 s

class CallAudioFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = fs::temp_directory_path() / ("kovarel_call_audio_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        write_tone(folder / "tone.wav");
        const std::string command =
            "lame --quiet -b 192 '" + (folder / "tone.wav").string() + "' '" + mp3().string() + "'";
        encoded = std::system(command.c_str()) == 0 && fs::exists(mp3());
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    void SetUp() override { ASSERT_TRUE(encoded) << "lame (Debian package lame) made no MP3"; }

    static fs::path mp3() { return folder / "tone.mp3"; }

    // Two tones, one per channel, 16-bit PCM in a WAV file.
    static void write_tone(const fs::path& path) {
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t bytes = tone_frames * 4;
        out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2);
        u32(rate), u32(rate * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
        for (int i = 0; i < tone_frames; ++i) {
            u16(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate))));
            u16(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 660.0 * i / rate))));
        }
    }

    static inline fs::path folder;
    static inline bool encoded = false;
};

TEST_F(CallAudioFiles, DecodesTheWholeFileAtItsOwnFormat) {
    auto decoded = decode_mp3_file(mp3().string(), 60.0);
    ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded));
    const DecodedSound& sound = std::get<DecodedSound>(decoded);
    EXPECT_EQ(sound.rate, rate);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.frames(), static_cast<std::size_t>(tone_frames)) << "gapless: no padding";
    const Mp3Duration duration = mp3_file_duration(mp3().string());
    EXPECT_TRUE(duration.opened);
    ASSERT_TRUE(duration.seconds.has_value());
    EXPECT_DOUBLE_EQ(*duration.seconds, 0.6);
}

TEST_F(CallAudioFiles, DecodingStopsAtTheLimit) {
    auto decoded = decode_mp3_file(mp3().string(), 0.25);
    ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded));
    EXPECT_EQ(std::get<DecodedSound>(decoded).frames(), static_cast<std::size_t>(rate / 4));
}

TEST_F(CallAudioFiles, MissingAndUndecodableFilesAreTold) {
    auto missing = decode_mp3_file((folder / "absent.mp3").string(), 5.0);
    ASSERT_TRUE(std::holds_alternative<Mp3Error>(missing));
    EXPECT_EQ(std::get<Mp3Error>(missing).kind, Mp3Error::Kind::Unreadable);
    EXPECT_EQ(std::get<Mp3Error>(missing).text, "No such file or directory");
    EXPECT_FALSE(mp3_file_duration((folder / "absent.mp3").string()).opened);

    const fs::path text = folder / "notes.mp3";
    std::ofstream(text) << std::string(4000, 'x');
    auto garbage = decode_mp3_file(text.string(), 5.0);
    ASSERT_TRUE(std::holds_alternative<Mp3Error>(garbage));
    EXPECT_EQ(std::get<Mp3Error>(garbage).kind, Mp3Error::Kind::Undecodable);
    EXPECT_FALSE(std::get<Mp3Error>(garbage).text.empty());
    const Mp3Duration unknown = mp3_file_duration(text.string());
    EXPECT_TRUE(unknown.opened);
    EXPECT_FALSE(unknown.seconds.has_value());
}

// SDL's disk driver writes everything the device plays to a file: silence while nothing is
// queued, and the decoded sound exactly as it was given.
TEST_F(CallAudioFiles, DiskDriverWritesTheDecodedSound) {
    const fs::path output = folder / "played.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    auto decoded = decode_mp3_file(mp3().string(), 60.0);
    ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded));
    const DecodedSound& sound = std::get<DecodedSound>(decoded);
    {
        std::shared_ptr<CallAudio> audio = sdl_call_audio();
        ASSERT_EQ(audio->output_devices().size(), 1u);
        PlayerOpening opening = audio->open_player(std::nullopt);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SoundPlayer>>(opening))
            << std::get<std::string>(opening);
        std::unique_ptr<SoundPlayer> player = std::move(std::get<0>(opening));
        player->play(sound);
        // The driver plays in real time: wait, with a generous bound, for the queue to empty.
        for (int i = 0; i < 1000 && player->playing(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(player->playing());
    } // the stream is closed: the last block is in the file

    std::ifstream in(output, std::ios::binary);
    const std::vector<char> written{std::istreambuf_iterator<char>(in), {}};
    const auto* played = reinterpret_cast<const char*>(sound.samples.data());
    const std::size_t sound_bytes = sound.samples.size() * sizeof(std::int16_t);
    ASSERT_GE(written.size(), sound_bytes);
    // The sound sits between two runs of silence: find where its first non-zero byte landed.
    const auto first_loud = [](const char* begin, const char* end) {
        return std::find_if(begin, end, [](char b) { return b != 0; }) - begin;
    };
    const std::ptrdiff_t start = first_loud(written.data(), written.data() + written.size()) -
                                 first_loud(played, played + sound_bytes);
    ASSERT_GE(start, 0);
    EXPECT_EQ(start % 4, 0) << "whole frames";
    ASSERT_LE(static_cast<std::size_t>(start) + sound_bytes, written.size());
    EXPECT_TRUE(std::equal(played, played + sound_bytes, written.data() + start))
        << "the device got the decoded sound byte for byte";
    EXPECT_TRUE(std::all_of(written.begin() + start + sound_bytes, written.end(),
                            [](char b) { return b == 0; }))
        << "nothing but silence after it: " << written.size() - start - sound_bytes;
}

// SDL keeps at most 16 devices open: a player that did not close its stream when dropped would
// make the 17th call of a long beacon run fail.
TEST_F(CallAudioFiles, DroppedPlayersCloseTheirStreams) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (folder / "calls.raw").c_str(), 1);
    std::shared_ptr<CallAudio> audio = sdl_call_audio();
    for (int call = 1; call <= 20; ++call) {
        PlayerOpening opening = audio->open_player(std::nullopt);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SoundPlayer>>(opening))
            << "call " << call << ": " << std::get<std::string>(opening);
    }
}

// The subsystem runs only while something needs it: its device watch wakes the process about
// once a second. A player still open keeps it; it starts again at the next need.
TEST_F(CallAudioFiles, AudioSubsystemRunsOnlyWhileNeeded) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (folder / "needed.raw").c_str(), 1);
    std::shared_ptr<CallAudio> audio = sdl_call_audio();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "not started by its creation";
    ASSERT_EQ(audio->output_devices().size(), 1u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        PlayerOpening opening = audio->open_player(std::nullopt);
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SoundPlayer>>(opening));
        audio->close_until_needed();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a player is open";
    }
    audio->close_until_needed();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(audio->output_devices().size(), 1u) << "started again and the devices read";
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
} // namespace kovarel
