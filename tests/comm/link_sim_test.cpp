// The worker against the simulated transceiver in virtual time: what the operator does on the
// radio's own panel reaches the console's reports through the slow poll alone.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "radio_sim/simulated_radio.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::ScriptedPort;
using kovarel::testing::WorkerRig;

namespace {

// A worker whose port is wired to a simulated radio of the same model: each frame written is
// answered at the same virtual instant.
struct SimulatedLink {
    WorkerRig rig;
    SimulatedRadio radio;

    explicit SimulatedLink(const RadioModel& model)
        : rig(model), radio(SimOptions{.model = model}, SimTime{}) {
        rig.port->respond = [this](const Bytes& written, ScriptedPort::Shared& line) {
            for (Bytes& reply : radio.receive(written, now()).sent)
                line.inbound.push_back(std::move(reply));
        };
        rig.worker->start();
    }
    SimTime now() const { return SimTime{} + rig.clock.elapsed(); }

    // The data flag of the last mode report in `span` of virtual time, if any came.
    std::optional<bool> last_data_flag_within(milliseconds span) {
        EXPECT_TRUE(rig.run_until(rig.clock.elapsed() + span));
        std::optional<bool> data;
        for (const LinkEvent& event : rig.drain())
            if (const auto* mode = std::get_if<ev::Mode>(&event)) data = mode->data;
        return data;
    }
};

// One full slow rotation (23 entries, 150 ms apart) and some.
constexpr milliseconds rotation_and_some = 4s;

TEST(LinkWithSimulatedRadio, DataSwitchedOnTheRadioIsReportedOnEveryModel) {
    for (const RadioModel& model : radio_models) {
        SimulatedLink link(model);
        EXPECT_EQ(link.last_data_flag_within(rotation_and_some), false) << model.short_name;

        link.radio.operate(panel::Data{true}, link.now());
        EXPECT_EQ(link.last_data_flag_within(rotation_and_some), true) << model.short_name;
        EXPECT_TRUE(link.rig.worker->state().data_mode) << model.short_name;

        link.radio.operate(panel::Data{false}, link.now());
        EXPECT_EQ(link.last_data_flag_within(rotation_and_some), false) << model.short_name;
    }
}

} // namespace
