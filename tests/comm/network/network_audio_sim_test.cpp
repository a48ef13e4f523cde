// The session's audio and the real worker on their threads, against kovarel-sim's network side
// over loopback UDP: its tone heard in order, and TX audio reaching its file only while keyed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "comm/link_worker.h"
#include "comm/network/network_civ_port.h"
#include "comm/network/network_session.h"
#include "network_sim_process.h"
#include "radio_sim/test_tone.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace std::chrono_literals;
using kovarel::testing::NetworkSimProcess;

namespace {

// The condition is tested before the clock, so one that already holds passes whatever the limit,
// and one that comes true during the last sleep still counts.
template <typename Done> bool wait_until(Done done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

struct TxLine {
    long long ms = 0;
    bool keyed = false;
    std::vector<std::int16_t> samples;
};

// Each line reads as milliseconds, keyed flag, sequence number and hex samples, split by spaces.
// The test calls this again and again while the simulator is still writing, so the whole file is
// parsed afresh each time.
std::vector<TxLine> read_tx_file(const std::string& path) {
    std::vector<TxLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        TxLine tx;
        int keyed = 0;
        unsigned seq = 0;
        std::string hex;
        // A line without all four fields, such as one caught half written, is skipped rather than
        // failing the test.
        if (!(line >> tx.ms >> keyed >> seq >> hex)) continue;
        tx.keyed = keyed == 1;
        Bytes bytes;
        // Two digits make a byte; an odd digit at the end is left out.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        tx.samples = decode_samples(AudioCodec::Pcm16, bytes);
        lines.push_back(std::move(tx));
    }
    return lines;
}

} // namespace

TEST(NetworkAudioOverLoopback, ToneHeardInOrderAndTxAudioOnlyWhileKeyed) {
    // The process id keeps test runs going on at the same time from sharing a file.
    const auto tx_file = std::filesystem::temp_directory_path() /
                         ("kovarel-tx-audio-" + std::to_string(::getpid()) + ".txt");
    NetworkSimProcess sim({"--model", "IC-705", "--tone", "1010", "--tx-audio", tx_file.string()});
    ASSERT_TRUE(sim.serving());
    const AudioFormat format{}; // PCM16 16 kHz both ways
    auto gate = std::make_shared<TransmitGate>();
    auto audio = std::make_shared<NetworkAudio>(format, format, gate);

    NetworkSessionConfig config;
    config.host = "127.0.0.1";
    config.control_port = sim.control_port();
    config.user = "beer";
    config.password = SecretText("beerbeer");
    config.audio = audio;
    auto pipe = start_network_session(std::move(config));
    ASSERT_TRUE(std::holds_alternative<RadioIdentity>(pipe->wait_outcome(10s)));
    auto [ends, context] =
        make_link(std::make_unique<NetworkCivPort>(pipe), radio_models[1], 115200);
    // The worker gets the very gate the audio object holds, so keying by command is what lets
    // captured frames through.
    context.transmit_gate = gate;
    ASSERT_TRUE(start_link_worker(std::move(context)));

    // RX: two seconds of the tone, taken as it is buffered, so nothing is played in its place
    // but what never came.
    std::vector<std::int16_t> played;
    ASSERT_TRUE(wait_until(
        [&] {
            const auto depth = audio->figures({}).jitter_depth;
            // 16 samples per millisecond at 16 kHz: a depth of 60 ms asks for 960 samples. Asking
            // for more than is buffered would put silence into the recording; a depth of 0 asks
            // for nothing and the wait goes on.
            std::vector<std::int16_t> block(static_cast<std::size_t>(depth.count()) * 16);
            audio->play(block);
            played.insert(played.end(), block.begin(), block.end());
            return played.size() >= 2 * 16000;
        },
        10s));
    auto start = std::find_if(played.begin(), played.end(), [](auto s) { return s != 0; });
    ASSERT_NE(start, played.end());
    // Where the simulator's tone stands when the first sound arrives is unknown, so its index is
    // searched for over the first 20 s of tone, 320000 positions. Three samples in a row must
    // agree, since a single value comes up many times in a tone.
    std::optional<std::uint64_t> n;
    for (std::uint64_t k = 0; k < 16000 * 20 && !n; ++k)
        if (start[0] == test_tone_sample(k, 1010, 16000) &&
            start[1] == test_tone_sample(k + 1, 1010, 16000) &&
            start[2] == test_tone_sample(k + 2, 1010, 16000))
            n = k;
    ASSERT_TRUE(n) << "the first sound is the tone";
    std::uint64_t wrong = 0;
    // The index moves on for silent samples too: a lost packet has to play as silence of its own
    // length, or everything after it would count as wrong.
    for (auto it = start; it != played.end(); ++it, ++*n)
        if (*it != test_tone_sample(*n, 1010, 16000) && *it != 0) ++wrong;
    EXPECT_EQ(wrong, 0u) << "the tone's samples in order, or silence where a packet was lost";
    std::printf("[ figure ] loopback RX: %llu packets lost of %llu\n",
                static_cast<unsigned long long>(audio->figures({}).jitter.lost_packets),
                static_cast<unsigned long long>(audio->figures({}).jitter.played_packets));

    // TX: frames marked 1 while receiving, then 2 while keyed, then 3 after the release.
    const auto capture = [&](std::int16_t mark, int frames) {
        for (int i = 0; i < frames; ++i) {
            // 320 samples are 20 ms at 16 kHz, and the sleep below hands them over at about the
            // pace of a sound card.
            audio->captured(std::vector<std::int16_t>(320, mark));
            std::this_thread::sleep_for(20ms);
        }
    };
    capture(1, 25);
    ends.commands.send(cmd::SetPtt{true});
    // The command is carried out on the worker's thread. Without this wait the first frames marked
    // 2 could be captured with the gate still closed, and the count of 150 would fall short.
    ASSERT_TRUE(wait_until([&] { return gate->keyed(); }, 5s));
    capture(2, 150);
    ends.commands.send(cmd::SetPtt{false});
    // Likewise, frames marked 3 must not start before the gate has closed, or they would turn up
    // in the file.
    ASSERT_TRUE(wait_until([&] { return !gate->keyed(); }, 5s));
    capture(3, 25);
    ASSERT_TRUE(wait_until([&] { return read_tx_file(tx_file).size() >= 150; }, 5s))
        << "every frame captured while keyed arrives";
    ends.commands.send(cmd::Stop{});
    ends.stop->store(true);
    // The file is read for the last time only after the session has gone, so audio wrongly sent
    // after the release has had its chance to show.
    ASSERT_TRUE(sim.wait_for_log("EV network disconnect control", 5s));

    std::size_t samples = 0;
    for (const auto& line : read_tx_file(tx_file)) {
        EXPECT_TRUE(line.keyed) << line.ms << " ms: TX audio while the radio received";
        for (const auto s : line.samples)
            ASSERT_EQ(s, 2) << line.ms << " ms: only what was captured while keyed";
        samples += line.samples.size();
    }
    // 150 frames of 320 samples, 48000 in all or 3 s: together with the check on the value 2, this
    // shows that no keyed frame was lost or sent twice.
    EXPECT_EQ(samples, 150u * 320);
    std::filesystem::remove(tx_file);
}
