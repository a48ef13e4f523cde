// The network's TX audio goes out only while the worker has the radio keyed, whoever keyed it:
// in virtual time, 20 ms of capture every 20 ms, each frame marked with its instant, against the
// PTT frames the worker wrote.
#include <gtest/gtest.h>

#include "../fake_link.h"
#include "comm/network/network_audio.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::hex;
using kovarel::testing::radio_following_ptt;
using kovarel::testing::WorkerRig;

namespace {

const Bytes keying = hex("FE FE 94 E0 1C 00 01 FD");
const Bytes release = hex("FE FE 94 E0 1C 00 00 FD");

// Whether the last PTT frame written before `at` keys the radio (one written at `at` comes in
// the pass after the capture).
bool keyed_by(const std::vector<kovarel::testing::WrittenFrame>& written, milliseconds at) {
    bool keyed = false;
    for (const auto& w : written)
        if (w.at < at && (w.bytes == keying || w.bytes == release)) keyed = w.bytes == keying;
    return keyed;
}

} // namespace

TEST(TransmitAudioGate, CaptureIsSentOnlyWhileTheWorkerKeysWhoeverKeyed) {
    enum class Source { None, Console, Bridge, Network };
    struct Case {
        const char* name;
        Source source;
        bool released; // otherwise the worker's time-out cuts it
    };
    // The TX button, the space bar and the beacon all key through the console's queue.
    const std::vector<Case> cases{
        {"nobody keys", Source::None, true},
        {"TX button, space bar or beacon", Source::Console, true},
        {"bridge client", Source::Bridge, true},
        {"network server client", Source::Network, true},
        {"cut by the time-out", Source::Console, false},
    };
    const net::AudioFormat tx{net::AudioCodec::Pcm16, 16000};
    for (const auto& c : cases) {
        WorkerRig rig(radio_models[0], true, true, 2s);
        radio_following_ptt(rig);
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(300ms)) << c.name;
        net::NetworkAudio audio({}, tx, rig.transmit_gate);
        const CommandSender* keyer = c.source == Source::Console   ? &rig.commands
                                     : c.source == Source::Bridge  ? &rig.bridge->commands
                                     : c.source == Source::Network ? &rig.network->commands
                                                                   : nullptr;
        std::vector<milliseconds> captured_at, sent_at;
        for (int tick = 0; tick < 200; ++tick) {
            const auto at = 300ms + milliseconds{20 * tick};
            if (keyer && tick == 20) keyer->send(cmd::SetPtt{true});
            if (keyer && c.released && tick == 60) keyer->send(cmd::SetPtt{false});
            ASSERT_TRUE(rig.run_until(at)) << c.name;
            captured_at.push_back(rig.clock.elapsed());
            std::vector<std::int16_t> frame(320, static_cast<std::int16_t>(tick + 1));
            audio.captured(frame);
            for (const auto& sent : audio.take_tx_frames()) {
                const auto samples = net::decode_samples(tx.codec, sent);
                ASSERT_EQ(samples.size(), 320u) << c.name;
                sent_at.push_back(captured_at.at(static_cast<std::size_t>(samples.front() - 1)));
            }
        }
        std::vector<milliseconds> expected;
        for (const auto at : captured_at)
            if (keyed_by(rig.port->written, at)) expected.push_back(at);
        EXPECT_EQ(sent_at, expected) << c.name;
        if (c.source == Source::None) {
            EXPECT_TRUE(sent_at.empty()) << c.name;
            continue;
        }
        // About 40 frames between the two keyings (the worker's 20 ms turns move each edge by
        // one frame at most), or 2 s of them until the cut.
        const std::size_t about = c.released ? 40 : 100;
        EXPECT_GE(sent_at.size(), about - 2) << c.name;
        EXPECT_LE(sent_at.size(), about + 1) << c.name;
        EXPECT_GT(audio.figures({}).captured_unkeyed, 0u) << c.name;
    }
}

TEST(TransmitAudioGate, FramesStillQueuedAtTheReleaseAreNeverSent) {
    auto gate = std::make_shared<TransmitGate>();
    net::NetworkAudio audio({}, {}, gate);
    const std::vector<std::int16_t> frame(320, 7);
    gate->set(true);
    audio.captured(frame);
    audio.captured(frame);
    gate->set(false); // released before the session's thread came for them
    EXPECT_TRUE(audio.take_tx_frames().empty());
    gate->set(true);
    EXPECT_TRUE(audio.take_tx_frames().empty()) << "nor at the next keying";
    audio.captured(frame);
    gate->set(false);
    gate->set(true); // released and keyed again with nobody looking in between
    EXPECT_TRUE(audio.take_tx_frames().empty()) << "a frame of the last keying";
    audio.captured(frame);
    EXPECT_EQ(audio.take_tx_frames().size(), 1u);

    // Half a frame before a release and half after the next keying make no frame.
    const std::vector<std::int16_t> half(160, 9);
    audio.captured(half);
    gate->set(false);
    audio.captured(half);
    gate->set(true);
    audio.captured(half);
    EXPECT_TRUE(audio.take_tx_frames().empty());
    audio.captured(half);
    const auto frames = audio.take_tx_frames();
    ASSERT_EQ(frames.size(), 1u) << "a frame captured wholly while keyed";
}
