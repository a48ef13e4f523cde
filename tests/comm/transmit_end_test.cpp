// Every way a connection ends leaves the radio released, whatever the worker believes, and a
// client's releases can neither pile up nor take the turn of other requests.
#include <gtest/gtest.h>

#include <algorithm>

#include "comm/cat_bridge.h"
#include "comm/rigctl_session.h"
#include "fake_link.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::hex;
using kovarel::testing::radio_following_ptt;
using kovarel::testing::ScriptedPort;
using kovarel::testing::WorkerRig;
using kovarel::testing::WrittenFrame;

namespace {

// The two frames differ only in the byte before FD: 01 keys, 00 releases. The state query is the
// same frame without that byte, so its length tells it apart: 7 bytes against 8.
const Bytes keying = hex("FE FE 94 E0 1C 00 01 FD");
const Bytes release = hex("FE FE 94 E0 1C 00 00 FD");

// Scans the whole log and keeps the latest match, so it gives what the radio was last told about
// PTT; empty when neither frame was written.
std::optional<Bytes> last_ptt_frame(const std::vector<WrittenFrame>& written) {
    std::optional<Bytes> last;
    for (const auto& w : written)
        if (w.bytes == keying || w.bytes == release) last = w.bytes;
    return last;
}

// `from` is an index into the log: passing the log's size taken earlier counts only what was
// written since.
std::size_t count_of(const std::vector<WrittenFrame>& written, const Bytes& frame,
                     std::size_t from = 0) {
    std::size_t n = 0;
    for (std::size_t i = from; i < written.size(); ++i)
        n += written[i].bytes == frame;
    return n;
}

// A radio whose every transmit-state reply says "receiving": the reply to a query written just
// before a keying, read just after it, as happens within 80 ms of each keying.
void answer_receiving(WorkerRig& rig) {
    // Only the 7-byte state query gets the "receiving" reply. The 8-byte keying frame falls to the
    // other branch and is acknowledged with FB, so the radio accepts the keying and then denies it
    // at each query.
    rig.port->respond = [](const Bytes& sent, ScriptedPort::Shared& line) {
        if (sent.size() == 7 && sent[4] == 0x1C && sent[5] == 0x00)
            line.inbound.push_back(hex("FE FE E0 94 1C 00 00 FD"));
        else
            line.inbound.push_back(hex("FE FE E0 94 FB FD"));
    };
}

} // namespace

// Each run keys the radio, checks that the worker believes it is receiving, plays one end path,
// then examines only the frames written after that point. A release that depended on the worker's
// own state would be missing here.
TEST(TransmitEnd, EveryEndPathWritesOneReleaseLastWhateverTheWorkerBelieves) {
    struct Case {
        const char* name;
        std::function<void(WorkerRig&)> end;
        // Whether the path ends the worker itself: run_until then returns false and the radio's
        // port must be closed. Only the bridge's failure leaves the worker running.
        bool worker_ends;
    };
    const std::vector<Case> cases{
        {"operator disconnect: Stop and the flag",
         [](WorkerRig& rig) {
             rig.commands.send(cmd::Stop{});
             rig.stop->store(true);
         },
         true},
        {"exit: the flag alone", [](WorkerRig& rig) { rig.stop->store(true); }, true},
        {"power off: power command, Stop, flag",
         [](WorkerRig& rig) {
             rig.commands.send(cmd::SetPower{false});
             rig.commands.send(cmd::Stop{});
             rig.stop->store(true);
         },
         true},
        {"the server's release still waiting when the flag rises",
         [](WorkerRig& rig) {
             // This release may still be queued when the flag rises; the count of exactly one
             // below means it must not be written in addition to the one for the end.
             rig.network->commands.send(cmd::SetPtt{false});
             rig.stop->store(true);
         },
         true},
        {"lost link: the radio falls silent", [](WorkerRig& rig) { rig.port->respond = nullptr; },
         true},
        {"serial read error", [](WorkerRig& rig) { rig.port->read_error = "Input/output error"; },
         true},
        {"bridge read error after its program keyed",
         [](WorkerRig& rig) {
             // The bridge gets a scripted line of its own, on the rig's clock. run_cat_bridge is
             // called on the test's thread and must return before the worker is run again; it
             // consumes the rig's bridge end, which is one reason each run needs a fresh rig.
             auto bridge_line = std::make_shared<ScriptedPort::Shared>();
             bridge_line->clock = &rig.clock;
             bridge_line->inbound.push_back(keying); // the program keys, then the pair vanishes
             bridge_line->fail_when_drained = "No such device";
             ScriptedPort bridge_port(bridge_line);
             run_cat_bridge(std::move(*rig.bridge), bridge_port, rig.clock);
         },
         false},
    };
    const Bytes cw_stop = hex("FE FE 94 E0 17 FF FD");
    for (const auto& c : cases) {
        // Seven paths, each with and without a text, make 14 runs. PTT is keyed in both variants,
        // so a release is due either way; the text adds the keyer's stop.
        for (const bool sending_text : {false, true}) {
            const std::string name =
                std::string(c.name) + (sending_text ? ", sending text" : ", keyed by PTT");
            WorkerRig rig(radio_models[0], true, true);
            answer_receiving(rig);
            rig.worker->start();
            ASSERT_TRUE(rig.network && rig.bridge) << name;
            rig.network->commands.send(cmd::SetPtt{true}); // a network client keys
            if (sending_text) rig.commands.send(cmd::SendCwText{"cq test de f4kov"});
            // The time given to run_until is a point on the rig's virtual clock, not a duration:
            // this runs up to 400 ms and the 5 s below is counted from the same zero.
            ASSERT_TRUE(rig.run_until(400ms)) << name;
            ASSERT_EQ(last_ptt_frame(rig.port->written), keying) << name;
            // Together with the keying frame just checked, this establishes the hard case: radio
            // keyed, state saying it is not. Without it the end paths would prove nothing about a
            // wrong belief.
            ASSERT_FALSE(rig.worker->state().transmitting) << name << ": the stale belief";
            // Marks where the end path begins, so frames written while keying are left out of the
            // counts.
            const auto before = rig.port->written.size();
            c.end(rig);
            EXPECT_EQ(rig.run_until(5s), !c.worker_ends) << name;
            EXPECT_EQ(last_ptt_frame(rig.port->written), release) << name;
            EXPECT_EQ(count_of(rig.port->written, release, before), 1u) << name << ": once";
            EXPECT_EQ(count_of(rig.port->written, cw_stop, before), sending_text ? 1u : 0u) << name;
            if (sending_text) {
                // The keyer is stopped just before the release: nothing of the text follows.
                std::vector<Bytes> after;
                for (std::size_t i = before; i < rig.port->written.size(); ++i)
                    if (rig.port->written[i].bytes == cw_stop ||
                        rig.port->written[i].bytes == release)
                        after.push_back(rig.port->written[i].bytes);
                EXPECT_EQ(after, (std::vector<Bytes>{cw_stop, release})) << name;
                // The filtered list above gives the order but would accept other frames between
                // the two. Finding the release in the full log and looking one entry back requires
                // them to be adjacent.
                const auto release_at =
                    std::find_if(rig.port->written.begin() + before, rig.port->written.end(),
                                 [&](const WrittenFrame& w) { return w.bytes == release; });
                // Must stop the test here, since the next line steps back from this iterator. The
                // step stays inside the log because the keying was written before `before`.
                ASSERT_NE(release_at, rig.port->written.end()) << name;
                EXPECT_EQ((release_at - 1)->bytes, cw_stop) << name << ": 17 FF right before";
            }
            EXPECT_EQ(rig.port->closed, c.worker_ends) << name;
        }
    }
}

// A client repeating "T 0" without end: its releases never pile up, and the requests of the
// others still reach the radio.
TEST(TransmitEnd, ReleaseFloodIsBoundedAndOthersAreServed) {
    WorkerRig rig(radio_models[0], true, true);
    rig.acknowledge_everything();
    rig.worker->start();
    // Both sessions share this one radio object and so the same network queue, where the flood
    // could crowd out the other client; the bridge sends through a queue of its own.
    PeerRadio network(rig.network->model, rig.network->commands);
    RigctlSession flooder(network);
    RigctlSession other(network);
    CatBridge bridge(rig.bridge->model, rig.bridge->commands);
    std::string flood;
    for (int i = 0; i < 1000; ++i)
        flood += "T0\n";
    const auto as_bytes = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    std::size_t most_waiting = 0;
    bool other_sent = false;
    bool bridge_sent = false;
    // A full batch of 1000 releases is offered before each worker pass, so the worker never gets a
    // turn without fresh ones. The queue is measured right after the batch, before the pass can
    // empty it.
    while (rig.clock.elapsed() < 2s) {
        flooder.receive(as_bytes(flood));
        most_waiting = std::max(most_waiting, rig.network->commands.pending());
        // The flood runs alone for 500 ms first. The request is then repeated on each turn until
        // it is accepted, and not sent again after that.
        if (!other_sent && rig.clock.elapsed() > 500ms)
            other_sent = other.receive(as_bytes("F 7074000\n")) == "RPRT 0\n";
        if (!bridge_sent && rig.clock.elapsed() > 500ms)
            bridge_sent =
                bridge.answer(hex("FE FE 94 E0 05 00 00 10 07 00 FD")) == hex("FE FE E0 94 FB FD");
        ASSERT_TRUE(rig.worker->pass());
    }
    // An accepted request has only been answered; the frame counts below show that it also reached
    // the radio.
    EXPECT_TRUE(other_sent && bridge_sent);
    EXPECT_LE(most_waiting, 2u) << "one release waits at most, beside the other's request";
    // The frequency travels as decimal digit pairs, lowest pair first: 00 40 07 07 00 reads
    // backwards as 00 07 07 40 00, which is 7 074 000 Hz. The bridge's 00 00 10 07 00 is 7 100 000
    // Hz.
    EXPECT_EQ(count_of(rig.port->written, hex("FE FE 94 E0 05 00 40 07 07 00 FD")), 1u)
        << "the other client's frequency reached the radio";
    EXPECT_EQ(count_of(rig.port->written, hex("FE FE 94 E0 05 00 00 10 07 00 FD")), 1u)
        << "the bridge's frequency reached the radio";
    EXPECT_LE(count_of(rig.port->written, release), 1u) << "a needless release is not written";
}

TEST(TransmitTimeout, EverySourceIsCutAtTheLimitAndStaysUnkeyed) {
    enum class Source { Console, Bridge, Network };
    struct Case {
        const char* name;
        Source source;
        std::chrono::seconds limit;
    };
    // The TX button, the space bar and the beacon all key through the console's queue.
    const std::vector<Case> cases{
        {"TX button, space bar or beacon, 10 s", Source::Console, 10s},
        {"bridge client, default 300 s", Source::Bridge, 300s},
        {"network client, 3600 s", Source::Network, 3600s},
    };
    for (const auto& c : cases) {
        WorkerRig rig(radio_models[0], true, true, c.limit);
        radio_following_ptt(rig);
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(300ms));
        // Only the queue differs between the cases; the same SetPtt goes through whichever one is
        // chosen.
        const CommandSender& keyer = c.source == Source::Console  ? rig.commands
                                     : c.source == Source::Bridge ? rig.bridge->commands
                                                                  : rig.network->commands;
        keyer.send(cmd::SetPtt{true});
        ASSERT_TRUE(rig.run_until(400ms));
        // Log times start at zero, so -1 means that no such frame was found.
        milliseconds keyed_at{-1};
        for (const auto& w : rig.port->written)
            if (w.bytes == keying) keyed_at = w.at;
        ASSERT_GE(keyed_at.count(), 0) << c.name;
        // Stops 20 ms short of the limit, counted from when the keying frame was written rather
        // than when it was requested.
        ASSERT_TRUE(rig.run_until(keyed_at + c.limit - 20ms)) << c.name;
        EXPECT_EQ(last_ptt_frame(rig.port->written), keying) << c.name << ": not cut before";
        // Discards the events gathered so far, so the report read later comes from the time around
        // the cut.
        rig.drain();
        // Running 20 s past the limit leaves time for a second release or a renewed keying to show
        // up in the log.
        ASSERT_TRUE(rig.run_until(keyed_at + c.limit + 20s)) << c.name;
        milliseconds cut_at{-1};
        for (const auto& w : rig.port->written)
            if (w.bytes == release && w.at > keyed_at) cut_at = w.at;
        ASSERT_GE(cut_at.count(), 0) << c.name;
        EXPECT_GE(cut_at, keyed_at + c.limit) << c.name;
        std::printf("[ figure ] %s: limit to 1C 00 00 in virtual time: %lld ms\n", c.name,
                    static_cast<long long>((cut_at - keyed_at - c.limit).count()));
        // With the check above, this gives a 100 ms window: a 10 s limit keyed at 310 ms must be
        // cut from 10 310 ms and before 10 410 ms.
        EXPECT_LT(cut_at, keyed_at + c.limit + 100ms) << c.name;
        EXPECT_EQ(count_of(rig.port->written, release), 1u) << c.name << ": cut once";
        EXPECT_EQ(last_ptt_frame(rig.port->written), release) << c.name << ": stays unkeyed";
        std::optional<std::uint32_t> reported;
        for (const auto& e : rig.drain())
            if (const auto* t = std::get_if<ev::TransmitTimeout>(&e)) reported = t->limit_s;
        // An empty optional differs from any number, so a missing report fails here as well as a
        // wrong limit.
        EXPECT_EQ(reported, static_cast<std::uint32_t>(c.limit.count())) << c.name;
        EXPECT_EQ(transmit_timeout_text(10), "Émission coupée : limite de 10 s atteinte");

        keyer.send(cmd::SetPtt{true}); // keying again starts a new count
        // One second is well under the shortest limit, 10 s, so the new keying must still stand; a
        // count carried over from the first one would cut it.
        ASSERT_TRUE(rig.run_until(rig.clock.elapsed() + 1s));
        EXPECT_EQ(last_ptt_frame(rig.port->written), keying) << c.name;
    }
}

TEST(TransmitTimeout, ZeroNeverCuts) {
    WorkerRig rig(radio_models[0], false, false, 0s);
    radio_following_ptt(rig);
    rig.commands.send(cmd::SetPtt{true});
    rig.worker->start();
    // Longer than the largest limit tried above, 3600 s.
    ASSERT_TRUE(rig.run_until(4000s));
    EXPECT_EQ(count_of(rig.port->written, release), 0u);
    EXPECT_TRUE(rig.worker->state().transmitting);
}

// The radio's own keyer keys the transmitter for a text: the time-out counts it like any other
// keying, and its cut stops the keyer before the release.
TEST(TransmitTimeout, KeyerTextIsCutWithTheKeyerStoppedFirst) {
    const Bytes cw_stop = hex("FE FE 94 E0 17 FF FD");
    WorkerRig rig(radio_models[0], true, true, 10s);
    // `keyed` lives in the lambda and persists between frames: a 17 frame other than the stop sets
    // it, 17 FF or the release clears it. The text thus never finishes by itself, and only a cut
    // can end the transmission.
    rig.port->respond = [&, keyed = false](const Bytes& sent, ScriptedPort::Shared& line) mutable {
        if (sent.size() > 6 && sent[4] == 0x17) keyed = sent != cw_stop;
        if (sent == release) keyed = false;
        if (sent.size() == 7 && sent[4] == 0x1C && sent[5] == 0x00)
            line.inbound.push_back(keyed ? hex("FE FE E0 94 1C 00 01 FD")
                                         : hex("FE FE E0 94 1C 00 00 FD"));
        else
            line.inbound.push_back(hex("FE FE E0 94 FB FD"));
    };
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(300ms));
    rig.commands.send(cmd::SendCwText{"cq cq cq test de f4kov f4kov test"});
    // The text is queued at 300 ms, so about 8.7 s have been counted here. The limit falls a
    // little after 10.3 s, before the 12 s checked next.
    ASSERT_TRUE(rig.run_until(9s));
    EXPECT_EQ(count_of(rig.port->written, release), 0u) << "not cut before the limit";
    EXPECT_TRUE(rig.worker->state().transmitting);
    ASSERT_TRUE(rig.run_until(12s));
    std::vector<Bytes> ends;
    for (const auto& w : rig.port->written)
        if (w.bytes == cw_stop || w.bytes == release) ends.push_back(w.bytes);
    // The filter covers the whole log, so an extra stop or release, or the reverse order, fails
    // too.
    EXPECT_EQ(ends, (std::vector<Bytes>{cw_stop, release}));
    bool reported = false;
    for (const auto& e : rig.drain())
        reported = reported || std::holds_alternative<ev::TransmitTimeout>(e);
    EXPECT_TRUE(reported);
}
