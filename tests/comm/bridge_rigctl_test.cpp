// Debian's rigctl (Hamlib) steering the simulated radio through the bridge: socat stands in for
// the com0com pair, the real worker owns the radio's pty and runs the bridge on one end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "comm/cat_bridge.h"
#include "comm/link_worker.h"
#include "running_link.h"
#include "sim_process.h"

using namespace kovarel;
using namespace std::chrono_literals;
using running_link::run;

namespace {

class VirtualPair {
  public:
    explicit VirtualPair(const std::filesystem::path& dir)
        : a_((dir / "bridge").string()), b_((dir / "client").string()) {
        std::vector<std::string> args{"socat", "pty,raw,echo=0,link=" + a_,
                                      "pty,raw,echo=0,link=" + b_};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::posix_spawnp(&pid_, "socat", nullptr, nullptr, argv.data(), environ);
        for (int i = 0; i < 300 && !(std::filesystem::exists(a_) && std::filesystem::exists(b_));
             ++i)
            std::this_thread::sleep_for(10ms);
    }
    ~VirtualPair() { remove(); }
    void remove() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& bridge_end() const { return a_; }
    const std::string& client_end() const { return b_; }

  private:
    std::string a_, b_;
    pid_t pid_ = -1;
};

struct BridgedLink {
    CommandSender commands;
    EventReceiver events;
    StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    kovarel::testing::PortClosed port_closed;
    std::string bridge_error;

    BridgedLink(const std::string& radio_port, const std::string& bridge_port) {
        LinkContext context =
            running_link::open_link(radio_port, commands, events, stop, port_closed);
        context.peers.push_back(cat_bridge_starter(
            bridge_port, 115200, [this](std::string e) { bridge_error = std::move(e); }));
        EXPECT_TRUE(start_link_worker(std::move(context)));
    }
    ~BridgedLink() { running_link::stop(commands, stop, port_closed); }
    // Keeps the console's queue drained, as the frame loop does; true while the worker runs.
    bool drain_for(std::chrono::milliseconds span) { return running_link::drain_for(events, span); }
};

// One rigctl process on the client end of the pair, with its output; the link's queue is kept
// drained meanwhile.
std::string run_rigctl(BridgedLink& link, const VirtualPair& pair, const std::string& backend,
                       const std::string& commands) {
    std::string output;
    std::atomic<bool> done{false};
    std::thread client([&] {
        output = run("timeout 20 rigctl " + backend + " -r " + pair.client_end() + " -s 115200 " +
                     commands + " 2>&1");
        done = true;
    });
    while (!done)
        link.drain_for(20ms);
    client.join();
    return output;
}

} // namespace

class BridgeWithRigctl : public ::testing::TestWithParam<const char*> {};

TEST_P(BridgeWithRigctl, ReadsTunesAndKeysTheRadio) {
    kovarel::testing::SimProcess sim;
    VirtualPair pair(std::filesystem::path(sim.port()).parent_path());
    BridgedLink link(sim.port(), pair.bridge_end());
    ASSERT_TRUE(link.drain_for(1s)); // the bridge learns the radio's frequency and mode
    const auto output = run_rigctl(link, pair, GetParam(), "f F 7100000 m T 1 T 0");
    EXPECT_TRUE(link.bridge_error.empty()) << link.bridge_error;
    // f: the radio's frequency (the simulator starts on 14.074 MHz); m: USB and its passband.
    EXPECT_NE(output.find("14074000\n"), std::string::npos) << output;
    EXPECT_NE(output.find("USB\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("rejected"), std::string::npos) << output;
    EXPECT_TRUE(link.drain_for(300ms));
    const auto received = sim.frames("RX");
    auto position = [&](const std::string& frame) {
        return std::find(received.begin(), received.end(), frame) - received.begin();
    };
    const auto tuned = position("FE FE 94 E0 05 00 00 10 07 00 FD");
    const auto keyed = position("FE FE 94 E0 1C 00 01 FD");
    const auto released = position("FE FE 94 E0 1C 00 00 FD");
    const auto end = static_cast<std::ptrdiff_t>(received.size());
    EXPECT_LT(tuned, end) << "F 7100000 reached the radio";
    EXPECT_LT(keyed, end) << "T 1 keyed the radio";
    EXPECT_LT(released, end) << "T 0 released it";
    EXPECT_LT(keyed, released);
}

// A program that sets a frequency and exits, then another that opens the port and reads: the
// second gets the new frequency at once, not the one the radio reported before the set, and
// leaves the radio there (Hamlib's IC-7300 backend retunes to what it reads when it opens).
TEST_P(BridgeWithRigctl, NextProcessReadsTheFrequencyJustSet) {
    kovarel::testing::SimProcess sim;
    VirtualPair pair(std::filesystem::path(sim.port()).parent_path());
    BridgedLink link(sim.port(), pair.bridge_end());
    ASSERT_TRUE(link.drain_for(1s));
    const auto set = run_rigctl(link, pair, GetParam(), "F 7050000");
    EXPECT_EQ(set.find("error"), std::string::npos) << set;
    const auto read = run_rigctl(link, pair, GetParam(), "f");
    EXPECT_EQ(read, "7050000\n");
    EXPECT_TRUE(link.drain_for(300ms));
    std::vector<std::string> sets;
    for (const auto& frame : sim.frames("RX"))
        if (frame.rfind("FE FE 94 E0 05 ", 0) == 0) sets.push_back(frame);
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), "FE FE 94 E0 05 00 00 05 07 00 FD") << "the radio stays on 7.05 MHz";
}

INSTANTIATE_TEST_SUITE_P(HamlibModels, BridgeWithRigctl,
                         ::testing::Values("-m 3073", "-m 3060 -c 148"), [](const auto& info) {
                             return info.index == 0 ? std::string("IC7300")
                                                    : std::string("IC7000Style");
                         });

// A digital-mode program's "Data/Pkt" mode: Hamlib's IC-7300 backend sets USB with data (26 00),
// reads it back, and the radio receives the console's mode and data-mode commands.
TEST(BridgeOverPty, Ic7300BackendSetsDataMode) {
    kovarel::testing::SimProcess sim;
    VirtualPair pair(std::filesystem::path(sim.port()).parent_path());
    BridgedLink link(sim.port(), pair.bridge_end());
    ASSERT_TRUE(link.drain_for(1s));
    const auto output = run_rigctl(link, pair, "-m 3073", "M PKTUSB 0 m");
    EXPECT_EQ(output.rfind("PKTUSB\n", 0), 0u) << output;
    EXPECT_TRUE(link.drain_for(300ms));
    const auto received = sim.frames("RX");
    const auto first = [&](const std::string& prefix) {
        return std::find_if(received.begin(), received.end(),
                            [&](const std::string& f) { return f.rfind(prefix, 0) == 0; }) -
               received.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(received.size());
    const auto mode = first("FE FE 94 E0 06 01 ");
    const auto data = first("FE FE 94 E0 1A 06 01 ");
    EXPECT_LT(mode, end) << "USB reached the radio";
    EXPECT_LT(data, end) << "and the data mode";
    EXPECT_LT(mode, data);
    // The simulator now reports USB with data, and the next program reads it from there.
    EXPECT_EQ(run_rigctl(link, pair, "-m 3073", "m").rfind("PKTUSB\n", 0), 0u);
}

TEST(BridgeOverPty, RemovingThePairEndsTheBridgeWhileTheLinkStaysUp) {
    kovarel::testing::SimProcess sim;
    VirtualPair pair(std::filesystem::path(sim.port()).parent_path());
    BridgedLink link(sim.port(), pair.bridge_end());
    ASSERT_TRUE(link.drain_for(500ms));
    pair.remove();
    EXPECT_TRUE(link.drain_for(3s)) << "the link to the radio is unaffected";
}

TEST(BridgeOverPty, UnopenableBridgePortLeavesTheLinkWorking) {
    kovarel::testing::SimProcess sim;
    BridgedLink link(sim.port(), "/nonexistent/bridge");
    EXPECT_TRUE(link.drain_for(3s));
    EXPECT_EQ(link.bridge_error.rfind(bridge_open_error_prefix, 0), 0u) << link.bridge_error;
}
