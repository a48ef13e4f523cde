/*
 * Drives a network session against a simulated radio and checks which packets it sends, when, and
 * how it ends. Each test builds a SessionRig, connects, then moves the rig's clock on with run_for
 * or run_until; run_for returns false when the session ended on the way. The deliver hook decides
 * the fate of each datagram in transit: false drops it, yet sent_by_client still lists it, so
 * packets that never arrived can be counted. Instants are compared exactly, so the tests depend on
 * the rig's clock and not on the machine's speed.
 */
#include <gtest/gtest.h>

#include "comm/civ_frame.h"
#include "session_rig.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace std::chrono_literals;
using kovarel::testing::is;
using kovarel::testing::rig_radio_address;
using kovarel::testing::RigDatagram;
using kovarel::testing::SessionRig;

namespace {

// Gives the instants of the client's packets that `which` accepts, all streams together and in the
// order sent_by_client lists them; callers use the size as a count and the differences as
// intervals.
std::vector<milliseconds> times_of(const SessionRig& rig,
                                   const std::function<bool(const Packet&)>& which) {
    std::vector<milliseconds> out;
    for (const auto& [d, p] : rig.sent_by_client())
        if (which(p)) out.push_back(d.at);
    return out;
}

// The kind alone is not enough: the radio's answer to a renewal is a TokenRenew too, with
// direction Reply.
bool is_token(const Packet& p, AuthKind kind) {
    const auto* token = std::get_if<packet::TokenPacket>(&p.body);
    return token && token->auth.kind == kind && token->auth.direction == AuthDirection::Request;
}

// True implies that the packet decodes, so callers may then dereference d.packet(). Both
// directions pass, which is why callers also look at to_radio.
bool is_civ_data(const RigDatagram& d) {
    const auto p = d.packet();
    return d.stream == SimStream::Civ && p && std::holds_alternative<packet::CivData>(p->body);
}

// Six bytes, FE FE A4 E0 03 FD. Tests wait for this size plus 11, the echo and then the reply: 17
// bytes.
const Bytes frequency_query = build_command(0xA4, 0x03, std::nullopt);

} // namespace

TEST(NetworkSession, SetsUpBothStreamsAndCarriesCivEchoedThenAnswered) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    // Kept in a local because get_if returns a pointer into it.
    const auto outcome = rig.pipe->outcome();
    const auto* identity = std::get_if<RadioIdentity>(&outcome);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->name, "IC-705");
    EXPECT_EQ(identity->civ_address, 0xA4);
    EXPECT_EQ(identity->address, "192.168.1.40");

    // The control stream's set-up in the order the radio expects it.
    std::vector<std::string> control;
    // Pings and idle packets match no branch, so their timing cannot disturb the expected list,
    // while a repeated hello or login would add an entry and fail it.
    for (const auto& [d, p] : rig.sent_by_client()) {
        if (d.stream != SimStream::Control) continue;
        if (is<packet::AreYouThere>(p))
            control.push_back("are-you-there");
        else if (is<packet::Ready>(p))
            control.push_back("ready");
        else if (is<packet::Login>(p))
            control.push_back("login");
        else if (is_token(p, AuthKind::TokenAck))
            control.push_back("ack");
        else if (const auto* c = std::get_if<packet::ClientConnInfo>(&p.body)) {
            control.push_back("conninfo");
            // The radio must be told the port the CI-V socket really has, or its CI-V packets
            // would go elsewhere.
            EXPECT_EQ(c->civ_port, rig.session->civ_local_port());
            EXPECT_NE(c->auth.guid, Guid{}) << "the radio's GUID is echoed";
        }
    }
    EXPECT_EQ(control,
              (std::vector<std::string>{"are-you-there", "ready", "login", "ack", "conninfo"}));

    ASSERT_TRUE(rig.pipe->write(frequency_query));
    Bytes received;
    // read_civ hands over what has arrived so far, so the bytes are gathered over several looks
    // until the echo and the reply are both in.
    ASSERT_TRUE(rig.run_until(
        [&] {
            const auto more = rig.read_civ();
            received.insert(received.end(), more.begin(), more.end());
            return received.size() >= frequency_query.size() + 11;
        },
        rig.clock.elapsed() + 1000ms));
    FrameSplitter splitter;
    splitter.append(received);
    const auto echo = splitter.next_frame();
    EXPECT_EQ(Bytes(echo.begin(), echo.end()), frequency_query);
    const auto reply = splitter.next_frame();
    ASSERT_EQ(reply.size(), 11u);
    EXPECT_TRUE(is_from_radio(reply, 0xA4));
    // Skips two preamble bytes, two addresses and the command. The five bytes after them hold ten
    // BCD digits, lowest pair first: 14,074,000 Hz travels as 00 40 07 14 00.
    EXPECT_EQ(decode_frequency(reply.subspan<5, 5>()), 14'074'000u);
}

TEST(NetworkSession, AskedAgainEveryHalfSecondUntilTheRadioAnswersThenUnreachable) {
    struct Case {
        int unanswered;
        bool connects;
    };
    for (const auto& c : {Case{3, true}, Case{10, false}}) {
        SCOPED_TRACE(c.unanswered);
        SessionRig rig;
        int hellos = 0;
        rig.deliver = [&](const RigDatagram& d) {
            const auto p = d.packet();
            // With unanswered = 3, hellos 1 to 3 give false and vanish, and the fourth gives 4 > 3
            // and passes. The tests before the increment keep other datagrams out of the count.
            if (d.to_radio && p && is<packet::AreYouThere>(*p)) return ++hellos > c.unanswered;
            return true;
        };
        EXPECT_EQ(rig.connect(), c.connects);
        const auto asked =
            times_of(rig, [](const Packet& p) { return is<packet::AreYouThere>(p); });
        ASSERT_GE(asked.size(), 4u);
        for (std::size_t i = 1; i < std::min<std::size_t>(asked.size(), 4); ++i)
            EXPECT_EQ(asked[i] - asked[i - 1], 500ms);
        if (c.connects) continue;
        ASSERT_TRUE(rig.session->failure().has_value());
        EXPECT_EQ(rig.session->failure()->kind, SessionFailureKind::Unreachable);
        EXPECT_EQ(rig.session->failure()->text,
                  "Radio injoignable (aucune réponse de ic705.local:50001)");
        // Ten hellos 500 ms apart, with a full wait after the last one as well: 10 x 500 ms = 5000
        // ms before the session gives up.
        EXPECT_EQ(asked.size(), 10u);
        EXPECT_EQ(rig.clock.elapsed(), 5000ms);
    }
}

TEST(NetworkSession, RefusedLoginEndsOnceWithoutTryingAgain) {
    SessionRig::Options options;
    options.password = "wrong";
    SessionRig rig(options);
    EXPECT_FALSE(rig.connect());
    ASSERT_TRUE(rig.session->failure().has_value());
    EXPECT_EQ(rig.session->failure()->kind, SessionFailureKind::BadCredentials);
    EXPECT_EQ(rig.session->failure()->text, "Identifiant ou mot de passe refusé par la radio");
    // The failure must reach the pipe as well as the session, since outcome() is what the pipe's
    // other side reads.
    const auto outcome = rig.pipe->outcome();
    ASSERT_TRUE(std::holds_alternative<SessionFailure>(outcome));
    EXPECT_EQ(times_of(rig, [](const Packet& p) { return is<packet::Login>(p); }).size(), 1u);
    const auto sent = rig.sent_by_client();
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(is<packet::Disconnect>(sent.back().second)) << "the control stream is left";
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ended);
}

TEST(NetworkSession, RadioHeldByAnotherClientIsNamedAndNoConninfoIsSent) {
    SessionRig::Options options;
    options.busy_holder = "SHACK-PC";
    SessionRig rig(options);
    EXPECT_FALSE(rig.connect());
    ASSERT_TRUE(rig.session->failure().has_value());
    EXPECT_EQ(rig.session->failure()->kind, SessionFailureKind::Busy);
    EXPECT_EQ(rig.session->failure()->text, "Radio occupée par SHACK-PC (192.168.1.77)");
    EXPECT_TRUE(
        times_of(rig, [](const Packet& p) { return is<packet::ClientConnInfo>(p); }).empty());
    // The login had gone through before the radio was found busy, so there is a token to give
    // back, once.
    EXPECT_EQ(
        times_of(rig, [](const Packet& p) { return is_token(p, AuthKind::TokenRemove); }).size(),
        1u);
}

TEST(NetworkSession, TokenIsRenewedEverySixtySecondsAfterTheAck) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    // Room for two renewals and not for a third: counted from the ack they fall at 60 s and 120 s,
    // and the next would fall at 180 s.
    ASSERT_TRUE(rig.run_for(125s));
    const auto acks =
        times_of(rig, [](const Packet& p) { return is_token(p, AuthKind::TokenAck); });
    const auto renewals =
        times_of(rig, [](const Packet& p) { return is_token(p, AuthKind::TokenRenew); });
    ASSERT_EQ(acks.size(), 1u);
    ASSERT_EQ(renewals.size(), 2u);
    EXPECT_EQ(renewals[0] - acks[0], 60s);
    // Measured from the ack and not from the first renewal, so a delay added at each round would
    // show here.
    EXPECT_EQ(renewals[1] - acks[0], 120s);
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ready);
}

TEST(NetworkSession, LostReplyIsAskedForAndFilled) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    std::optional<std::uint16_t> dropped;
    rig.deliver = [&](const RigDatagram& d) {
        // Drops one packet only: once `dropped` is set, the radio's resend with the same seq gets
        // through.
        if (!d.to_radio && is_civ_data(d) && !dropped) {
            dropped = d.packet()->header.seq;
            return false;
        }
        return true;
    };
    ASSERT_TRUE(rig.pipe->write(frequency_query));
    Bytes received;
    // The 17 bytes can only be complete if the dropped packet was sent again.
    ASSERT_TRUE(rig.run_until(
        [&] {
            const auto more = rig.read_civ();
            received.insert(received.end(), more.begin(), more.end());
            return received.size() >= frequency_query.size() + 11;
        },
        rig.clock.elapsed() + 1000ms));
    ASSERT_TRUE(dropped.has_value());
    std::vector<std::uint16_t> asked;
    for (const auto& [d, p] : rig.sent_by_client())
        if (const auto* r = std::get_if<packet::Retransmit>(&p.body);
            r && d.stream == SimStream::Civ)
            asked.insert(asked.end(), r->seqs.begin(), r->seqs.end());
    // One request for one seq; asking twice would leave a second entry.
    EXPECT_EQ(asked, std::vector<std::uint16_t>{*dropped});
    const auto counters = rig.session->counters();
    EXPECT_EQ(counters.civ.recovered, 1u);
    EXPECT_EQ(counters.civ.lost, 0u);
}

TEST(NetworkSession, MoreThanFiftyMissingResetsTheTrackingWithoutAskingForThem) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(rig.run_for(300ms));
    const auto start = rig.clock.elapsed();
    // The radio's tracked CI-V packets (its idle ones, every 100 ms) vanish for 6 s; its pings
    // still come, so the link stays alive.
    rig.deliver = [&](const RigDatagram& d) {
        const auto p = d.packet();
        const bool tracked = p && is_tracked(p->body);
        // 6000 ms of idle packets at one per 100 ms makes about 60 missing, over the limit of
        // fifty. The time bound reopens the link without a change of hook.
        return !(d.stream == SimStream::Civ && !d.to_radio && tracked && d.at < start + 6000ms);
    };
    // Runs 500 ms past the gap, so that tracked packets arrive again and show the jump in seq that
    // causes the reset.
    ASSERT_TRUE(rig.run_for(6500ms));
    const auto counters = rig.session->counters();
    EXPECT_EQ(counters.civ.resets, 1u);
    for (const auto& [d, p] : rig.sent_by_client())
        EXPECT_FALSE(is<packet::Retransmit>(p) && d.stream == SimStream::Civ);
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ready);

    ASSERT_TRUE(rig.pipe->write(frequency_query));
    Bytes received;
    EXPECT_TRUE(rig.run_until(
        [&] {
            const auto more = rig.read_civ();
            received.insert(received.end(), more.begin(), more.end());
            return received.size() >= frequency_query.size() + 11;
        },
        rig.clock.elapsed() + 1000ms))
        << "what comes after the reset is delivered";
}

TEST(NetworkSession, TwoAndAHalfSecondsWithoutAValidPacketIsLost) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    std::optional<milliseconds> last_delivered;
    const auto cut = rig.clock.elapsed() + 1000ms;
    rig.deliver = [&](const RigDatagram& d) {
        if (d.to_radio) return true;
        if (d.at >= cut) return false;
        // Set only for datagrams let through, so it ends as the instant of the last one before the
        // cut.
        last_delivered = d.at;
        return true;
    };
    EXPECT_FALSE(rig.run_for(10s));
    ASSERT_TRUE(rig.session->failure().has_value());
    EXPECT_EQ(rig.session->failure()->kind, SessionFailureKind::Lost);
    EXPECT_EQ(rig.session->failure()->text, "Liaison réseau perdue");
    ASSERT_TRUE(last_delivered.has_value());
    // The delay runs from the last packet received, not from the cut: if that packet came 40 ms
    // before the cut, the loss falls 2460 ms after it.
    EXPECT_EQ(rig.clock.elapsed(), *last_delivered + 2500ms);
    std::array<std::uint8_t, 8> buffer{};
    // A failed read gives a string in place of bytes. No wait is needed, since the session has
    // already ended.
    const auto read = rig.pipe->read(buffer, 0ms);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << "the worker's read fails";
    EXPECT_EQ(std::get<std::string>(read), "Liaison réseau perdue");
}

TEST(NetworkSession, CleanEndClosesCivThenRemovesTheTokenThenLeaves) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(rig.run_for(1s));
    const auto stop_at = rig.clock.elapsed();
    rig.pipe->request_stop();
    // The predicate never holds, so the rig runs until the session ends or 2 s pass, and the
    // result is false either way; the phase checked next tells which it was.
    EXPECT_TRUE(rig.run_until([] { return false; }, stop_at + 2s) == false);
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ended);
    EXPECT_FALSE(rig.session->failure().has_value());
    std::vector<std::string> end;
    for (const auto& [d, p] : rig.sent_by_client()) {
        // Leaves out what was sent before the stop, such as the CI-V stream's open.
        if (d.at < stop_at) continue;
        const bool civ = d.stream == SimStream::Civ;
        if (const auto* oc = std::get_if<packet::OpenClose>(&p.body); oc && civ)
            end.push_back(oc->magic == packet::close_magic ? "civ close" : "civ open");
        else if (is<packet::Disconnect>(p))
            end.push_back(civ                            ? "civ disconnect"
                          : d.stream == SimStream::Audio ? "audio disconnect"
                                                         : "disconnect");
        else if (is_token(p, AuthKind::TokenRemove))
            end.push_back("token remove");
    }
    // The token's removal travels on the control stream, so that stream's disconnect has to come
    // after it.
    EXPECT_EQ(end, (std::vector<std::string>{"civ close", "civ disconnect", "audio disconnect",
                                             "token remove", "disconnect"}));
    EXPECT_EQ(rig.radio_side().sessions(), 0u) << "the radio let the client go";
}

TEST(NetworkSession, PacketsFromAnotherAddressPortOrIdAreIgnored) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    const auto sent = rig.sent_by_client();
    const auto& [hello_d, hello] = sent.front();
    // A disconnect that would end the session, were it believed.
    const PeerId own = hello.header.sender;
    PeerId radio{};
    for (const auto& d : rig.log)
        if (!d.to_radio && d.stream == SimStream::Control)
            if (auto p = d.packet(); p && is<packet::IAmHere>(*p)) radio = p->header.sender;
    const auto disconnect = [](PeerId from, PeerId to) {
        return encode_packet(Packet{{0, from, to}, packet::Disconnect{}});
    };
    // Only the increase is compared, so foreign packets dropped while connecting would not matter;
    // malformed_dropped is compared as it stands and must still be zero here.
    const auto before = rig.session->counters().foreign_dropped;
    // The four disconnects depart from the genuine one by the address, the port, the sender's id
    // and inject's first argument, in that order. The fifth datagram comes from the right place
    // but has three bytes, less than the 16-byte header, so it counts as malformed and not as
    // foreign.
    rig.inject(true, {{10, 0, 0, 9}, 50001}, disconnect(radio, own));
    rig.inject(true, {rig_radio_address, 50009}, disconnect(radio, own));
    rig.inject(true, {rig_radio_address, 50001}, disconnect({9, 9, 9, 9}, own));
    rig.inject(false, {rig_radio_address, 50001}, disconnect(radio, own));
    rig.inject(true, {rig_radio_address, 50001}, Bytes{0x10, 0x00, 0x00});
    ASSERT_TRUE(rig.run_for(500ms));
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ready);
    EXPECT_EQ(rig.session->counters().foreign_dropped - before, 4u);
    EXPECT_EQ(rig.session->counters().malformed_dropped, 1u);

    // The real one is believed.
    rig.inject(true, {rig_radio_address, 50001}, disconnect(radio, own));
    // The same bytes as the first two disconnects now end the session, which proves that those
    // were ignored for their origin and not for their content.
    EXPECT_FALSE(rig.run_for(500ms));
    EXPECT_EQ(rig.session->failure()->kind, SessionFailureKind::Lost);
}

TEST(NetworkSession, TheLoginIsNotKeptForRetransmissionOnceAnswered) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    std::optional<std::uint16_t> login_seq;
    PeerId own{}, radio{};
    for (const auto& [d, p] : rig.sent_by_client())
        if (is<packet::Login>(p)) {
            login_seq = p.header.seq;
            own = p.header.sender;
            radio = p.header.receiver;
        }
    ASSERT_TRUE(login_seq.has_value());
    // Looking only at what is logged from here on keeps out the first login, which bears the same
    // seq.
    const auto asked_from = rig.log.size();
    // A request for one packet names it in its own header, with no list behind it, hence login_seq
    // in both places. The ids are the login's, swapped, as the session ignores packets from an
    // unknown id.
    rig.inject(true, {rig_radio_address, 50001},
               encode_packet(Packet{{*login_seq, radio, own}, packet::Retransmit{{*login_seq}}}));
    ASSERT_TRUE(rig.run_for(50ms));
    bool answered = false;
    for (std::size_t i = asked_from; i < rig.log.size(); ++i) {
        const auto& d = rig.log[i];
        const auto p = d.packet();
        if (!d.to_radio || !p || p->header.seq != *login_seq || d.stream != SimStream::Control)
            continue;
        EXPECT_FALSE(is<packet::Login>(*p)) << "the credentials are not sent again";
        answered = answered || is<packet::Idle>(*p);
    }
    EXPECT_TRUE(answered) << "an idle packet with that seq tells the radio to stop asking";
}

// Each wake reads only the sockets that have something: the stream sockets, idle for most of the
// wakes a sound card's pace makes, are read empty at most once for each time they had datagrams
// (the read that ends the drain).
TEST(NetworkSession, WakesReadOnlyTheSocketsWithDatagrams) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    // 3000 ms at one wake per 20 ms is about 150 wakes, so reading each socket at each wake would
    // show as some 150 reads, most of them empty.
    rig.wake_every = 20ms;
    for (std::size_t s = 0; s < 3; ++s) {
        // Forgets the reads made while connecting, which this test does not judge.
        rig.socket(s).empty_reads = 0;
        rig.socket(s).datagrams_read = 0;
    }
    ASSERT_TRUE(rig.run_for(3000ms));
    const char* names[] = {"control", "CI-V", "audio"};
    EXPECT_GT(rig.socket(0).datagrams_read, 0u) << "the radio's pings";
    // A socket that had no datagram is thus allowed no empty read at all.
    for (std::size_t s = 0; s < 3; ++s)
        EXPECT_LE(rig.socket(s).empty_reads, rig.socket(s).datagrams_read) << names[s];
    EXPECT_EQ(rig.session->phase(), SessionPhase::Ready);
}

// Frames written between two looks of the session ring it once; one written after it looked
// rings again, and every frame reaches the radio in order.
TEST(NetworkSession, FramesWrittenTogetherRingTheSessionOnce) {
    SessionRig rig;
    ASSERT_TRUE(rig.connect());
    const auto civ_sent = [&rig] {
        std::vector<Bytes> frames;
        for (const auto& d : rig.log)
            if (d.to_radio && is_civ_data(d))
                frames.push_back(std::get<packet::CivData>(d.packet()->body).civ);
        return frames;
    };
    // The connection may have sent CI-V frames of its own, so the frames written here are counted
    // and compared from this point.
    const auto sent_before = civ_sent().size();
    const auto rings_before = rig.loopback_sent;
    const Bytes mode_query = build_command(0xA4, 0x04, std::nullopt);
    const Bytes power_query = build_command(0xA4, 0x14, 0x0A);
    ASSERT_TRUE(rig.pipe->write(frequency_query));
    ASSERT_TRUE(rig.pipe->write(mode_query));
    ASSERT_TRUE(rig.pipe->write(power_query));
    // The rig has not run since the first write, so the session cannot have looked yet and the two
    // later writes rely on the ring already sent.
    EXPECT_EQ(rig.loopback_sent - rings_before, 1u);
    // Lets the session look and take the three frames; the next write can no longer count on the
    // first ring.
    ASSERT_TRUE(rig.run_until([&] { return civ_sent().size() >= sent_before + 3; }, 200ms));
    ASSERT_TRUE(rig.pipe->write(frequency_query));
    EXPECT_EQ(rig.loopback_sent - rings_before, 2u);
    ASSERT_TRUE(rig.run_until([&] { return civ_sent().size() >= sent_before + 4; }, 200ms));
    const auto sent = civ_sent();
    const std::vector<Bytes> written{frequency_query, mode_query, power_query, frequency_query};
    EXPECT_EQ(
        std::vector<Bytes>(sent.begin() + static_cast<std::ptrdiff_t>(sent_before), sent.end()),
        written);
}
