// The session and the real worker on their threads, against kovarel-sim's network side over
// loopback UDP.
#include <gtest/gtest.h>

#include "comm/civ_frame.h"
#include "comm/link_worker.h"
#include "comm/network/network_civ_port.h"
#include "comm/network/network_session.h"
#include "network_sim_process.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace std::chrono_literals;
using kovarel::testing::NetworkSimProcess;

namespace {

// A whole client for one test: the constructor logs in and, if that succeeds, starts the worker on
// the session's pipe; the destructor stops both. After a refused login only the outcome is
// meaningful, since the command, event and stop members were never connected.
struct NetworkConnection {
    std::shared_ptr<CivPipe> pipe;
    SessionOutcome outcome;
    CommandSender commands;
    EventReceiver events;
    StopFlag stop;

    NetworkConnection(std::uint16_t control_port, const std::string& password) {
        NetworkSessionConfig config;
        config.host = "127.0.0.1";
        config.control_port = control_port;
        config.user = "beer";
        config.password = SecretText(password);
        pipe = start_network_session(std::move(config));
        outcome = pipe->wait_outcome(10s);
        const auto* identity = std::get_if<RadioIdentity>(&outcome);
        // The stop flag stays null here, which is how the destructor knows there is no worker to
        // stop.
        if (!identity) return;
        // The model the radio names in its capabilities.
        RadioModel model = radio_models[1];
        // If no model has the name the radio gave, the default chosen above stays.
        for (const auto& m : radio_models)
            if (m.short_name == identity->name) model = m;
        auto [ends, context] = make_link(std::make_unique<NetworkCivPort>(pipe), model, 115200);
        commands = ends.commands;
        events = std::move(ends.events);
        stop = ends.stop;
        EXPECT_TRUE(start_link_worker(std::move(context)));
    }
    ~NetworkConnection() {
        if (!stop) return;
        commands.send(cmd::Stop{});
        // The command and the flag are both given, then events are drained until the worker's end
        // closes the channel, for about 2 s at most. Tests that look in the simulator's log for
        // the session's end rely on this having been started by the closing brace.
        stop->store(true);
        LinkEvent event;
        for (int i = 0; i < 400 && events.try_receive(event) != ReceiveStatus::Disconnected; ++i)
            std::this_thread::sleep_for(5ms);
    }

    // Takes events in order until one is wanted. Those passed over are gone for later calls,
    // except link errors, which are kept for the test to check; an error that is itself the wanted
    // event is returned and not kept. A closed channel ends the wait at once, without using up the
    // limit.
    template <typename Pred>
    std::optional<LinkEvent> wait_for(Pred want, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        LinkEvent event;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto status = events.try_receive(event);
            if (status == ReceiveStatus::Disconnected) return std::nullopt;
            if (status == ReceiveStatus::Item) {
                if (want(event)) return event;
                if (std::holds_alternative<ev::LinkError>(event)) errors.push_back(event);
            } else {
                std::this_thread::sleep_for(2ms);
            }
        }
        return std::nullopt;
    }
    std::vector<LinkEvent> errors;
};

auto frequency_is(std::uint64_t hz) {
    // The frequency is captured by value because the predicate outlives this call.
    return [hz](const LinkEvent& e) {
        const auto* f = std::get_if<ev::Frequency>(&e);
        return f && f->hz == hz;
    };
}

} // namespace

TEST(NetworkLinkOverLoopback, WorkerReadsAndTunesTheSimulatorThenTheSessionEndsCleanly) {
    NetworkSimProcess sim({"--model", "IC-705", "--vfo-a", "7074000"});
    ASSERT_TRUE(sim.serving());
    {
        // The inner scope ends the connection before the log is searched for the token removal and
        // the disconnect.
        NetworkConnection link(sim.control_port(), "beerbeer");
        const auto* identity = std::get_if<RadioIdentity>(&link.outcome);
        ASSERT_NE(identity, nullptr);
        EXPECT_EQ(identity->name, "IC-705");
        EXPECT_TRUE(link.wait_for(frequency_is(7'074'000), 5s));
        link.commands.send(cmd::SetFrequency{7'100'000});
        EXPECT_TRUE(link.wait_for(frequency_is(7'100'000), 5s));
        // The frequency travels as two decimal digits per byte, lowest pair first: 7100000 Hz is
        // 00 07 10 00 00 written from the top, so 00 00 10 07 00 on the wire. A4 is the radio's
        // address, E0 the controller's and 05 the command that sets the frequency.
        EXPECT_TRUE(sim.wait_for_log("RX FE FE A4 E0 05 00 00 10 07 00 FD", 3s));
        EXPECT_TRUE(link.errors.empty());
    }
    EXPECT_TRUE(sim.wait_for_log("EV network token remove", 3s));
    EXPECT_TRUE(sim.wait_for_log("EV network disconnect control", 3s));
    for (const auto& line : sim.lines())
        EXPECT_EQ(line.find("beerbeer"), std::string::npos) << "the password is not logged";
}

TEST(NetworkLinkOverLoopback, WrongPasswordIsTheRadiosRefusal) {
    NetworkSimProcess sim({"--model", "IC-9700"});
    ASSERT_TRUE(sim.serving());
    // The login fails, so no worker is started and only the outcome can be examined.
    NetworkConnection link(sim.control_port(), "not-the-password");
    const auto* failure = std::get_if<SessionFailure>(&link.outcome);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text, "Identifiant ou mot de passe refusé par la radio");
    // The simulator logs its refusal after sending it: the client may read it first.
    EXPECT_TRUE(sim.wait_for_log("EV network login beer refused", 3s));
}

TEST(NetworkLinkOverLoopback, FivePercentLossLeavesEveryTuningIntact) {
    NetworkSimProcess sim({"--model", "IC-7610", "--loss", "5"});
    ASSERT_TRUE(sim.serving());
    NetworkConnection link(sim.control_port(), "beerbeer");
    ASSERT_TRUE(std::holds_alternative<RadioIdentity>(link.outcome));
    // Each tuning is read back by the slow poll, which comes round every 3.45 s; meanwhile the
    // meters' polls keep some 50 packets a second going each way.
    for (std::uint64_t khz = 14'010; khz <= 14'040; khz += 10) {
        // Each of the four frequencies differs from the one before, so a late reading of the
        // previous tuning cannot satisfy the wait. The 5 s limit leaves room for one full round of
        // the slow poll.
        link.commands.send(cmd::SetFrequency{khz * 1000});
        EXPECT_TRUE(link.wait_for(frequency_is(khz * 1000), 5s)) << khz;
    }
    // Errors gathered while waiting are reported one by one with their text, so even a tuning that
    // succeeded fails the test if the link complained on the way.
    for (const auto& e : link.errors)
        ADD_FAILURE() << std::get<ev::LinkError>(e).message;
}

TEST(NetworkLinkOverLoopback, DroppedLinkIsLostThenANewSessionConnects) {
    NetworkSimProcess sim({"--model", "IC-705"});
    ASSERT_TRUE(sim.serving());
    {
        NetworkConnection link(sim.control_port(), "beerbeer");
        ASSERT_TRUE(std::holds_alternative<RadioIdentity>(link.outcome));
        // A frequency read from the radio proves the worker's link is running before it is cut;
        // otherwise the error awaited below could come from a link that never worked.
        ASSERT_TRUE(link.wait_for(
            [](const LinkEvent& e) { return std::holds_alternative<ev::Frequency>(e); }, 5s));
        ASSERT_TRUE(sim.control("drop-all 5"));
        const auto error = link.wait_for(
            [](const LinkEvent& e) { return std::holds_alternative<ev::LinkError>(e); }, 5s);
        ASSERT_TRUE(error.has_value());
        // This is the wording for a network from which nothing at all is heard, as opposed to a
        // radio that stops answering while its pings still arrive.
        EXPECT_EQ(std::get<ev::LinkError>(*error).message, "Liaison réseau perdue");
    }
    ASSERT_TRUE(sim.wait_for_log("EV network drop-all", 1s));
    // Once the link answers again, a new session gets the radio.
    std::this_thread::sleep_for(3s);
    // The first connection was closed at the end of its scope, so this one logs in with a new
    // session and a new pipe.
    NetworkConnection again(sim.control_port(), "beerbeer");
    EXPECT_TRUE(std::holds_alternative<RadioIdentity>(again.outcome));
}
