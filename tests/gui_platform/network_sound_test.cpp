// The network link's sound on SDL's disk driver: what the jitter buffer gives reaches the output
// file in order, and what the input file holds is captured in 20 ms frames while keyed, and
// only then.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "comm/network/network_audio.h"
#include "platform/audio/sdl_network_sound.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const net::AudioFormat pcm16k{net::AudioCodec::Pcm16, 16000};

fs::path scratch_folder() {
    return fs::temp_directory_path() / ("kovarel_network_sound_" + std::to_string(::getpid()));
}

fs::path scratch(const std::string& name) {
    fs::create_directories(scratch_folder());
    return scratch_folder() / name;
}

// The sound files of the run go with it.
class RemoveScratchFolder : public testing::Environment {
    void TearDown() override {
        std::error_code ignored; // a folder never made, or already gone
        fs::remove_all(scratch_folder(), ignored);
    }
};
[[maybe_unused]] testing::Environment* const remove_scratch =
    testing::AddGlobalTestEnvironment(new RemoveScratchFolder);

// A ramp that never repeats within the test and is never 0.
std::int16_t ramp(std::size_t i) {
    return static_cast<std::int16_t>(1 + i % 30000);
}

// Waits for a condition the sound card's thread makes true; gives up after a generous limit
// only so that a broken device cannot hang the suite.
template <typename Done> bool wait_for(Done done) {
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

} // namespace

TEST(NetworkSound, ReceivedAudioReachesTheOutputInOrder) {
    const auto output = scratch("played.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    auto audio =
        std::make_shared<net::NetworkAudio>(pcm16k, pcm16k, std::make_shared<TransmitGate>());
    constexpr std::size_t packets = 9, per_packet = 320; // 180 ms: within the bound
    for (std::size_t p = 0; p < packets; ++p) {
        std::vector<std::int16_t> samples(per_packet);
        for (std::size_t i = 0; i < per_packet; ++i)
            samples[i] = ramp(p * per_packet + i);
        audio->received(static_cast<std::uint16_t>(p),
                        net::encode_samples(net::AudioCodec::Pcm16, samples),
                        std::chrono::steady_clock::now());
    }
    auto opening = open_network_sound(audio, {.capture = false});
    ASSERT_FALSE(opening.output_error) << *opening.output_error;
    ASSERT_TRUE(opening.sound);
    ASSERT_TRUE(wait_for([&] { return audio->figures({}).jitter.underruns > 0; }))
        << "everything given was played";
    opening.sound.reset();

    std::ifstream in(output, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> played(raw.size() / 2);
    std::memcpy(played.data(), raw.data(), played.size() * 2);
    const auto first = std::find_if(played.begin(), played.end(), [](auto s) { return s != 0; });
    ASSERT_GE(played.end() - first, static_cast<std::ptrdiff_t>(packets * per_packet));
    for (std::size_t i = 0; i < packets * per_packet; ++i)
        ASSERT_EQ(first[static_cast<std::ptrdiff_t>(i)], ramp(i)) << i;
    EXPECT_EQ(audio->figures({}).jitter.played_packets, packets);
}

TEST(NetworkSound, TheInputIsCapturedInFramesOnlyWhileKeyed) {
    const auto input = scratch("heard.raw");
    {
        std::ofstream out(input, std::ios::binary);
        for (std::size_t i = 0; i < 16000 * 4; ++i) {
            const auto s = ramp(i);
            out.write(reinterpret_cast<const char*>(&s), 2);
        }
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", scratch("unused.raw").c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    auto gate = std::make_shared<TransmitGate>();
    auto audio = std::make_shared<net::NetworkAudio>(pcm16k, pcm16k, gate);

    // Not keyed: the input is read and thrown away.
    auto opening = open_network_sound(audio, {});
    ASSERT_FALSE(opening.capture_error) << *opening.capture_error;
    ASSERT_TRUE(wait_for([&] { return audio->figures({}).captured_unkeyed >= 8000; }));
    EXPECT_TRUE(audio->take_tx_frames().empty());
    opening.sound.reset();

    // Keyed from the start: the file's samples, from its first, in 320-sample frames.
    gate->set(true);
    opening = open_network_sound(audio, {});
    ASSERT_FALSE(opening.capture_error) << *opening.capture_error;
    std::vector<std::int16_t> captured;
    ASSERT_TRUE(wait_for([&] {
        for (const auto& frame : audio->take_tx_frames()) {
            EXPECT_EQ(frame.size(), 640u);
            const auto samples = net::decode_samples(net::AudioCodec::Pcm16, frame);
            captured.insert(captured.end(), samples.begin(), samples.end());
        }
        return captured.size() >= 16000;
    }));
    opening.sound.reset();
    for (std::size_t i = 0; i < 16000; ++i)
        ASSERT_EQ(captured[i], ramp(i)) << i;
}

} // namespace kovarel
