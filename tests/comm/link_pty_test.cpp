// The real worker thread over a real pseudo-terminal against the simulated transceiver.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>

#include "comm/link_worker.h"
#include "port_close_watch.h"
#include "sim_process.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::SimProcess;

namespace {

struct Connection {
    CommandSender commands;
    EventReceiver events;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    std::chrono::steady_clock::time_point started;

    explicit Connection(const std::string& port_name, const RadioModel& model = radio_models[0]) {
        auto opened = open_serial_port(port_name, 115200);
        EXPECT_TRUE(opened.port) << opened.error;
        auto [ends, context] = make_link(std::move(opened.port), model, 115200);
        commands = ends.commands;
        events = std::move(ends.events);
        stop = ends.stop;
        started = std::chrono::steady_clock::now();
        EXPECT_TRUE(start_link_worker(std::move(context)));
    }
    ~Connection() {
        commands.send(cmd::SetPtt{false});
        commands.send(cmd::Stop{});
        stop->store(true);
        // The worker's ends are released when it ends; wait for that so the pty is closed.
        for (int i = 0; i < 200 && poll_once().index() != 2; ++i)
            std::this_thread::sleep_for(5ms);
    }

    // 0: nothing, 1: an event, 2: every sender gone.
    std::variant<std::monostate, LinkEvent, bool> poll_once() {
        LinkEvent event;
        switch (events.try_receive(event)) {
        case ReceiveStatus::Item:
            return event;
        case ReceiveStatus::Empty:
            return std::monostate{};
        case ReceiveStatus::Disconnected:
            return true;
        }
        return std::monostate{};
    }

    // Waits up to `limit` for an event matching `want`.
    template <typename Pred>
    std::optional<LinkEvent> wait_for(Pred want, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto got = poll_once();
            if (auto* event = std::get_if<LinkEvent>(&got); event && want(*event)) return *event;
            if (got.index() == 2) return std::nullopt;
            if (got.index() == 0) std::this_thread::sleep_for(2ms);
        }
        return std::nullopt;
    }
};

bool is_error(const LinkEvent& e) {
    return std::holds_alternative<ev::LinkError>(e);
}
bool is_frequency(const LinkEvent& e) {
    return std::holds_alternative<ev::Frequency>(e);
}

} // namespace

TEST(LinkOverPty, ReportsFlowFromTheRadio) {
    SimProcess sim({"--model", "IC-7300"});
    Connection link(sim.port());
    const auto frequency = link.wait_for(is_frequency, 5s);
    ASSERT_TRUE(frequency);
    EXPECT_TRUE(radio_models[0].accepts(std::get<ev::Frequency>(*frequency).hz));
    EXPECT_TRUE(
        link.wait_for([](const LinkEvent& e) { return std::holds_alternative<ev::Meter>(e); }, 2s));
}

TEST(LinkOverPty, UnpluggedRadioEndsTheLinkWithTheSystemMessage) {
    SimProcess sim;
    Connection link(sim.port());
    ASSERT_TRUE(link.wait_for(is_frequency, 5s));
    sim.unplug();
    const auto error = link.wait_for(is_error, 3s);
    ASSERT_TRUE(error);
    const auto& text = std::get<ev::LinkError>(*error).message;
    EXPECT_EQ(text.rfind(serial_lost_prefix, 0), 0u) << text;
    EXPECT_GT(text.size(), std::string(serial_lost_prefix).size())
        << "the system's message follows";
}

// How long the worker waits for a silent radio is proven in virtual time
// (LinkWorker.SilentRadioIsLostTwoAndAHalfSecondsAfterStart); here, over a real port, the order:
// a switched-off radio reports nothing before the link is declared lost.
TEST(LinkOverPty, SwitchedOffRadioIsLostBeforeAnyReportAndPowerOnWakesIt) {
    {
        SimProcess sim({"--off"});
        Connection link(sim.port());
        std::vector<LinkEvent> before_error;
        const auto error = link.wait_for(
            [&](const LinkEvent& e) {
                if (is_error(e)) return true;
                before_error.push_back(e);
                return false;
            },
            10s);
        ASSERT_TRUE(error);
        EXPECT_EQ(std::get<ev::LinkError>(*error).message, link_lost_text);
        EXPECT_TRUE(std::none_of(before_error.begin(), before_error.end(), is_frequency))
            << "a switched-off radio answers nothing";
    }
    {
        SimProcess sim({"--off", "--wake-delay", "1500"});
        Connection link(sim.port());
        link.commands.send(cmd::SetPower{true});
        ASSERT_TRUE(link.wait_for(is_frequency, 10s)) << "the radio answered after waking";
        EXPECT_FALSE(link.wait_for(is_error, 1s));
    }
}

TEST(LinkOverPty, DisconnectWhileTransmittingReleasesPttBeforeThePortCloses) {
    SimProcess sim;
    {
        Connection link(sim.port());
        ASSERT_TRUE(link.wait_for(is_frequency, 5s));
        link.commands.send(cmd::SetPtt{true});
        ASSERT_TRUE(link.wait_for(
            [](const LinkEvent& e) {
                const auto* t = std::get_if<ev::Transmit>(&e);
                return t && t->on;
            },
            2s));
        // Disconnect: release, Stop and the flag at once, as the console does.
    }
    // The simulator logs what it received on its own time: wait for a release in its log.
    const auto last_ptt = [&] {
        std::string last;
        for (const auto& frame : sim.frames("RX"))
            if (frame.rfind("FE FE 94 E0 1C 00 0", 0) == 0) last = frame;
        return last;
    };
    kovarel::testing::wait_until([&] { return last_ptt() == "FE FE 94 E0 1C 00 00 FD"; }, 5s);
    EXPECT_EQ(last_ptt(), "FE FE 94 E0 1C 00 00 FD");
}

// A second console on the same port, by its real name or through the simulator's link, is
// refused with the operator's message; the first keeps its link, and the port is free again
// once the first has let it go.
TEST(LinkOverPty, SecondOpenOfTheSamePortIsRefusedAndTheFirstKeepsItsLink) {
    SimProcess sim({"--model", "IC-7300"});
    {
        Connection link(sim.port());
        ASSERT_TRUE(link.wait_for(is_frequency, 5s));
        const std::string real_name = std::filesystem::read_symlink(sim.port()).string();
        for (const std::string& name : {sim.port(), real_name}) {
            const OpenResult second = open_serial_port(name, 115200);
            EXPECT_FALSE(second.port) << name;
            EXPECT_EQ(second.error, "Port " + name + " déjà utilisé par un autre programme");
        }
        const auto heard = sim.frames("RX").size();
        EXPECT_FALSE(link.wait_for(is_error, 1s)) << "the first link goes on";
        EXPECT_TRUE(link.wait_for(is_frequency, 5s));
        EXPECT_GT(sim.frames("RX").size(), heard);
    }
    EXPECT_TRUE(open_serial_port(sim.port(), 115200).port) << "free once the first closed it";
}
