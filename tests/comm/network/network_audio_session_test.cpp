// The session's audio against the simulator's radio side in virtual time: the format asked for
// in the conninfo, the radio's tone played whole through the jitter buffer (with loss on the
// way, repaired or counted), the rate measured, and TX audio reaching the radio while keyed.
#include <gtest/gtest.h>

#include <random>

#include "comm/network/audio_format.h"
#include "comm/network/network_tx_player.h"
#include "radio_sim/test_tone.h"
#include "session_rig.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace kovarel::testing;

namespace {

constexpr double tone_hz = 1010; // not a divisor of any rate: hardly a sample is 0

// The tone as it reaches the sound card: through µ-law and back when that is the codec.
std::int16_t heard_tone(std::uint64_t n, AudioFormat format) {
    const auto s = test_tone_sample(n, tone_hz, format.rate);
    return format.codec == AudioCodec::Ulaw ? ulaw_to_linear(linear_to_ulaw(s)) : s;
}

struct Heard {
    std::uint64_t matching = 0;
    std::uint64_t silent = 0;  // where the tone should have been
    std::uint64_t resyncs = 0; // the tone went on further along, after a wait for audio
    std::uint64_t wrong = 0;
};

// Walks what was played from its first sound: each sample is the tone's next, or silence in its
// place. After the buffer ran dry and built up again, the tone goes on from where the radio is
// by then: found again within a second ahead. Anything else is wrong.
Heard check_tone(const std::vector<std::int16_t>& played, AudioFormat format) {
    Heard heard;
    auto it = std::find_if(played.begin(), played.end(), [](auto s) { return s != 0; });
    const auto tone_at = [&](auto at, std::uint64_t from) -> std::optional<std::uint64_t> {
        if (played.end() - at < 8) return std::nullopt;
        for (std::uint64_t k = from; k < from + format.rate; ++k) {
            bool all = true;
            for (std::ptrdiff_t i = 0; i < 8 && all; ++i)
                all = at[i] == heard_tone(k + static_cast<std::uint64_t>(i), format);
            if (all) return k;
        }
        return std::nullopt;
    };
    if (it == played.end()) return heard;
    auto n = tone_at(it, 0);
    if (!n) {
        heard.wrong = 1;
        return heard;
    }
    for (; it != played.end(); ++it, ++*n) {
        const auto expected = heard_tone(*n, format);
        if (*it == expected) {
            ++heard.matching;
        } else if (*it == 0) {
            ++heard.silent;
        } else if (const auto again = tone_at(it, *n)) {
            ++heard.resyncs;
            n = *again;
            ++heard.matching;
        } else {
            ++heard.wrong;
        }
    }
    return heard;
}

std::optional<packet::ClientConnInfo> conninfo_sent(const SessionRig& rig) {
    for (const auto& [d, p] : rig.sent_by_client())
        if (const auto* c = std::get_if<packet::ClientConnInfo>(&p.body)) return *c;
    return std::nullopt;
}

} // namespace

TEST(NetworkSessionAudio, TheToneIsPlayedWholeAndLossIsRepairedOrCounted) {
    struct Case {
        const char* name;
        AudioFormat format;
        double loss_percent; // of the radio's audio datagrams
    };
    const std::vector<Case> cases{
        {"PCM16 16 kHz, the default", {}, 0},
        {"µ-law 8 kHz", {AudioCodec::Ulaw, 8000}, 0},
        {"PCM16 24 kHz", {AudioCodec::Pcm16, 24000}, 0},
        {"PCM16 48 kHz, two packets a frame", {AudioCodec::Pcm16, 48000}, 0},
        {"PCM16 16 kHz, 5 % lost", {}, 5},
        {"PCM16 48 kHz, 10 % lost", {AudioCodec::Pcm16, 48000}, 10},
    };
    for (const auto& c : cases) {
        auto gate = std::make_shared<TransmitGate>();
        auto audio = std::make_shared<NetworkAudio>(c.format, AudioFormat{}, gate);
        SessionRig rig({.tone_hz = tone_hz, .audio = audio});
        std::mt19937 chance(5); // seeded: the same datagrams lost on every run
        std::uniform_real_distribution<double> percent(0, 100);
        rig.deliver = [&](const RigDatagram& d) {
            return d.to_radio || d.stream != SimStream::Audio || percent(chance) >= c.loss_percent;
        };
        ASSERT_TRUE(rig.connect()) << c.name;
        const auto asked = conninfo_sent(rig);
        ASSERT_TRUE(asked) << c.name;
        EXPECT_EQ(asked->rx_codec, static_cast<std::uint8_t>(c.format.codec)) << c.name;
        EXPECT_EQ(asked->rx_rate, c.format.rate) << c.name;
        EXPECT_LE(asked->tx_buffer_ms, tx_buffer_ceiling_ms) << c.name;
        EXPECT_EQ(asked->tx_codec, static_cast<std::uint8_t>(AudioCodec::Pcm16)) << c.name;

        // The sound card takes 20 ms every 20 ms for 10 s, on the virtual clock.
        std::vector<std::int16_t> played;
        std::vector<std::int16_t> block(c.format.rate * frame_ms / 1000);
        rig.wake_every = 20ms;
        const auto start = rig.clock.elapsed();
        for (int pulled = 0; pulled < 500;) {
            ASSERT_TRUE(rig.run_for(1ms)) << c.name;
            for (; pulled < 500 && start + (pulled + 1) * 20ms <= rig.clock.elapsed(); ++pulled) {
                audio->play(block);
                played.insert(played.end(), block.begin(), block.end());
            }
        }
        const auto heard = check_tone(played, c.format);
        const auto figures = audio->figures(rig.clock.now());
        const auto lost_samples = figures.jitter.lost_bytes / bytes_per_sample(c.format.codec);
        EXPECT_EQ(heard.wrong, 0u) << c.name;
        EXPECT_GT(heard.matching, c.format.rate * 9) << c.name << ": 9 s of the tone at least";
        EXPECT_TRUE(rig.session->counters().audio_open) << c.name;
        ASSERT_TRUE(figures.measured_rx_rate) << c.name;
        EXPECT_FALSE(figures.rate_mismatch) << c.name << ": " << *figures.measured_rx_rate;
        EXPECT_EQ(figures.expected_rx_rate, bytes_per_second(c.format)) << c.name;
        EXPECT_LE(heard.resyncs, figures.jitter.underruns) << c.name;
        // What played silent is what the buffer counted lost (a tone sample that is 0 itself
        // hides in the silence, hence the few).
        EXPECT_LE(heard.silent, lost_samples) << c.name;
        EXPECT_GE(heard.silent + 8, lost_samples) << c.name;
        if (c.loss_percent == 0) {
            EXPECT_EQ(lost_samples, 0u) << c.name;
            EXPECT_EQ(heard.silent, 0u) << c.name;
            EXPECT_EQ(figures.jitter.underruns, 0u) << c.name;
        } else {
            EXPECT_GT(rig.session->counters().audio.retransmit_requests, 0u) << c.name;
            EXPECT_GT(rig.session->counters().audio.recovered, 0u) << c.name;
        }
        std::printf("[ figure ] %s: %llu samples lost in 10 s, %llu late, depth %lld ms\n", c.name,
                    static_cast<unsigned long long>(lost_samples),
                    static_cast<unsigned long long>(figures.jitter.late_packets),
                    static_cast<long long>(figures.jitter_depth.count()));
    }
}

TEST(NetworkSessionAudio, CaptureReachesTheRadioWhileKeyedAndNeverOtherwise) {
    for (const AudioFormat tx : {AudioFormat{}, AudioFormat{AudioCodec::Pcm16, 48000}}) {
        auto gate = std::make_shared<TransmitGate>();
        auto audio = std::make_shared<NetworkAudio>(AudioFormat{}, tx, gate);
        SessionRig rig({.audio = audio});
        ASSERT_TRUE(rig.connect());
        rig.radio_side().take_log();
        const std::size_t frame_samples = tx.rate * frame_ms / 1000;
        int frame_number = 0;
        const auto capture_for = [&](milliseconds span) {
            for (auto left = span; left > 0ms; left -= 20ms) {
                std::vector<std::int16_t> frame(frame_samples,
                                                static_cast<std::int16_t>(++frame_number));
                audio->captured(frame);
                ASSERT_TRUE(rig.run_for(20ms));
            }
        };
        const Bytes ptt_on = {0xFE, 0xFE, 0xA4, 0xE0, 0x1C, 0x00, 0x01, 0xFD};
        const Bytes ptt_off = {0xFE, 0xFE, 0xA4, 0xE0, 0x1C, 0x00, 0x00, 0xFD};
        capture_for(500ms); // receiving: frames 1..25 never go out
        gate->set(true);
        rig.pipe->write(ptt_on);
        capture_for(1000ms); // frames 26..75
        gate->set(false);
        rig.pipe->write(ptt_off);
        capture_for(500ms);
        ASSERT_TRUE(rig.run_for(200ms));

        std::vector<std::uint8_t> bytes;
        std::optional<std::uint16_t> previous_seq;
        for (const auto& entry : rig.radio_side().take_log()) {
            if (entry.kind != NetworkLogEntry::Kind::TxAudio) continue;
            EXPECT_TRUE(entry.keyed) << tx.rate << ": audio while the radio receives";
            EXPECT_LE(entry.frame.size(), audio_chunk_limit);
            if (previous_seq) {
                EXPECT_EQ(entry.send_seq, static_cast<std::uint16_t>(*previous_seq + 1));
            }
            previous_seq = entry.send_seq;
            bytes.insert(bytes.end(), entry.frame.begin(), entry.frame.end());
        }
        const auto samples = decode_samples(tx.codec, bytes);
        ASSERT_EQ(samples.size(), 50 * frame_samples) << tx.rate;
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], static_cast<std::int16_t>(26 + i / frame_samples)) << tx.rate;
    }
}

TEST(NetworkSessionAudio, TheBeaconsSoundGoesIntoTheTxStreamResampledWhileKeyed) {
    auto gate = std::make_shared<TransmitGate>();
    const AudioFormat tx{AudioCodec::Pcm16, 16000};
    auto audio = std::make_shared<NetworkAudio>(AudioFormat{}, tx, gate);
    SessionRig rig({.audio = audio});
    ASSERT_TRUE(rig.connect());
    rig.radio_side().take_log();
    // 0.5 s of 48 kHz stereo, as libmpg123 gives an MP3: left and right average to a ramp.
    DecodedSound sound{48000, 2, {}};
    for (int f = 0; f < 24000; ++f) {
        sound.samples.push_back(static_cast<std::int16_t>(f / 3 * 2));
        sound.samples.push_back(0);
    }
    net::NetworkTxPlayer player(audio);
    ASSERT_FALSE(player.play(sound));
    EXPECT_TRUE(player.playing());
    ASSERT_TRUE(rig.run_for(300ms));
    for (const auto& entry : rig.radio_side().take_log())
        EXPECT_NE(entry.kind, NetworkLogEntry::Kind::TxAudio) << "nothing before the keying";
    gate->set(true);
    rig.pipe->write(Bytes{0xFE, 0xFE, 0xA4, 0xE0, 0x1C, 0x00, 0x01, 0xFD});
    ASSERT_TRUE(rig.run_until([&] { return !player.playing(); }, 2000ms));
    ASSERT_TRUE(rig.run_for(100ms));
    std::vector<std::uint8_t> bytes;
    for (const auto& entry : rig.radio_side().take_log()) {
        if (entry.kind != NetworkLogEntry::Kind::TxAudio) continue;
        EXPECT_TRUE(entry.keyed);
        bytes.insert(bytes.end(), entry.frame.begin(), entry.frame.end());
    }
    const auto samples = decode_samples(tx.codec, bytes);
    ASSERT_EQ(samples.size(), 8000u) << "0.5 s at 16 kHz, in 25 frames";
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], static_cast<std::int16_t>(i)) << i;
}
