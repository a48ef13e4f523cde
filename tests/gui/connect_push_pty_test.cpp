// The console, its real link worker and the simulated transceiver over a pseudo-terminal, in
// real time: connect after connect, the radio starts on other frequencies and modes than the
// console's saved ones on both VFOs, and ends on the saved ones with the saved VFO selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "comm/link_worker.h"
// console_fixture.h first: it names gtest's `testing` from inside namespace kovarel.
#include "console_fixture.h"
#include "port_close_watch.h"
#include "sim_process.h"

namespace kovarel {

// Failures name the VFO's values rather than its bytes.
static void PrintTo(const VfoState& vfo, std::ostream* out) {
    *out << vfo.frequency_hz << " Hz, " << mode_name(vfo.mode) << ", filter " << int(vfo.filter)
         << (vfo.data_mode ? ", DATA" : "");
}

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// Two saved states that differ in every VFO value; each connect pushes the other one than the
// last, so the radio always holds stale values on both VFOs when the push begins.
struct SavedTuning {
    VfoState a;
    VfoState b;
    bool vfo_b_active;
};
const SavedTuning saved_tunings[2] = {
    {{14'074'000, OperatingMode::Usb, 1, false}, {10'136'000, OperatingMode::Cw, 2, true}, false},
    {{3'650'000, OperatingMode::Lsb, 3, false}, {21'200'000, OperatingMode::Am, 2, false}, true},
};

// The simulator's tuning line for a saved state (split off).
std::string tuning_line(const SavedTuning& t) {
    std::string text = "state";
    for (const VfoState* vfo : {&t.a, &t.b}) {
        char mode[3];
        std::snprintf(mode, sizeof mode, "%02X", mode_code(vfo->mode));
        text += vfo == &t.a ? " A " : " B ";
        text += std::to_string(vfo->frequency_hz) + ' ' + mode + ' ' + std::to_string(vfo->filter) +
                ' ' + (vfo->data_mode ? '1' : '0');
    }
    return text + (t.vfo_b_active ? " selected B split 0" : " selected A split 0");
}

constexpr const char* push_end_frame = "FE FE 94 E0 1C 00 00 FD"; // the push's last command

class ConnectPushOverPty : public ::testing::Test {
  protected:
    explicit ConnectPushOverPty(std::vector<std::string> sim_args = {"--vfo-a", "7074000,CW",
                                                                     "--vfo-b", "7100000,AM"})
        : sim(std::move(sim_args)) {
        station.history_path.clear();
        station.open_port = [](const std::string& name, std::uint32_t baud) {
            return open_serial_port(name, baud);
        };
        station.start_worker = [this](LinkContext context) {
            port_closed = testing::watch_close(context.port);
            return start_link_worker(std::move(context));
        };
        ConsoleServices services = station.services(nullptr);
        services.clock = steady_console_clock();
        app = std::make_unique<ConsoleShell>(std::move(services));
    }
    ~ConnectPushOverPty() override { disconnect(); }

    // The worker sees its stop flag and closes the pty: the next connection opens it anew.
    void disconnect() {
        app->disconnect();
        if (port_closed) {
            EXPECT_TRUE(testing::wait_for_close(port_closed, 10s)) << "the worker kept the pty";
            port_closed.reset();
        }
    }

    std::size_t push_ends_seen() const {
        const std::vector<std::string> received = sim.frames("RX");
        return static_cast<std::size_t>(
            std::count(received.begin(), received.end(), push_end_frame));
    }

    // Frames (16 ms apart, paced by the console itself) until `done` or `limit` has passed.
    template <typename Done> bool run_frames_until(Done done, std::chrono::milliseconds limit) {
        const auto deadline = Steady::now() + limit;
        while (Steady::now() < deadline) {
            host.frame(*app);
            if (done()) return true;
        }
        return false;
    }

    testing::SimProcess sim;
    testing::PortClosed port_closed; // the running worker's port
    InMemoryStation station;
    HeadlessHost host;
    std::unique_ptr<ConsoleShell> app;
};

TEST_F(ConnectPushOverPty, EveryConnectEndsOnTheSavedFrequenciesModesAndVfo) {
    EXPECT_EQ(sim.tuning(), "state A 7074000 03 1 0 B 7100000 02 1 0 selected A split 0");
    app->link.port_name = sim.port();
    for (int connect = 0; connect < 20; ++connect) {
        SCOPED_TRACE("connect " + std::to_string(connect + 1));
        const SavedTuning& saved = saved_tunings[connect % 2];
        RadioStatus& r = app->radio;
        r.vfo_a = saved.a;
        r.vfo_b = saved.b;
        r.vfo_b_active = saved.vfo_b_active;
        r.split = false;
        r.load_current_from_active_vfo();
        app->tuning.last_sent_frequency = r.frequency_hz; // as restored at start: nothing to send

        const std::size_t pushes_before = push_ends_seen();
        ASSERT_FALSE(app->connect(host).has_value());
        ASSERT_TRUE(run_frames_until(
            [&] {
                return app->connection.transceiver_on && !app->connection.state_push_end &&
                       push_ends_seen() > pushes_before;
            },
            5s))
            << "the state push was written";
        // A report taken during the push would make the frame loop send its frequency right
        // after the push; give that time to reach the radio.
        run_frames_until([] { return false; }, 300ms);

        EXPECT_EQ(sim.tuning(), tuning_line(saved));
        EXPECT_EQ(r.vfo_a, saved.a);
        EXPECT_EQ(r.vfo_b, saved.b);
        EXPECT_EQ(r.vfo_b_active, saved.vfo_b_active);
        EXPECT_EQ(r.frequency_hz, (saved.vfo_b_active ? saved.b : saved.a).frequency_hz);
        disconnect();
    }
}

// The operator turns the radio's own knob while the console runs: the radio reports every step
// (CI-V transceive), and the console, which only follows, must never set it back.
class KnobOverPty : public ConnectPushOverPty {
  protected:
    KnobOverPty() : ConnectPushOverPty({"--transceive"}) {}

    std::vector<std::uint64_t> knob_steps() const {
        std::vector<std::uint64_t> steps;
        for (const std::string& event : sim.frames("EV"))
            if (event.rfind("knob ", 0) == 0) steps.push_back(std::stoull(event.substr(5)));
        return steps;
    }
};

TEST_F(KnobOverPty, TheRadioOnlyEverMovesForward) {
    app->link.port_name = sim.port();
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_TRUE(run_frames_until(
        [&] {
            return app->connection.transceiver_on && !app->connection.state_push_end &&
                   push_ends_seen() > 0;
        },
        5s));
    run_frames_until([] { return false; }, 600ms); // past the hold-off that follows the push
    const std::size_t received_before = sim.frames("RX").size();

    ASSERT_TRUE(sim.control("knob 100 50 3000")); // a set every 50 ms for 3 s
    ASSERT_TRUE(run_frames_until([&] { return knob_steps().size() == 60; }, 20s));
    run_frames_until([] { return false; }, 300ms); // what the last reports would make it send

    const std::vector<std::uint64_t> steps = knob_steps();
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], steps[i - 1] + 100) << "step " << i << ": set back in between";
    const std::vector<std::string> received = sim.frames("RX");
    std::vector<std::string> frequency_sets;
    for (std::size_t i = received_before; i < received.size(); ++i)
        if (received[i].rfind("FE FE 94 E0 05 ", 0) == 0) frequency_sets.push_back(received[i]);
    EXPECT_EQ(frequency_sets, std::vector<std::string>{}) << "the console echoed a report";
    EXPECT_EQ(app->radio.frequency_hz, steps.back()) << "the console follows the knob";
    EXPECT_EQ(sim.tuning().rfind("state A " + std::to_string(steps.back()) + " ", 0), 0u);
}

} // namespace
} // namespace kovarel
