// Over the network the radio sends every command frame back, unchanged, before its reply: the
// worker must take neither the echo's content nor its arrival for the radio's answer.
#include <gtest/gtest.h>

#include "fake_link.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::WorkerRig;

TEST(LinkWorkerOverNetwork, EchoedCommandsAreNeitherRepliesNorSignsOfLife) {
    WorkerRig rig(radio_models[1]); // the IC-705, as on its network port
    rig.port->respond = [](const Bytes& written, kovarel::testing::ScriptedPort::Shared& line) {
        line.inbound.push_back(written);
    };
    rig.commands.send(cmd::SetFrequency{7'100'000});
    rig.worker->start();
    EXPECT_FALSE(rig.run_until(5000ms));
    std::optional<std::string> error;
    for (const auto& event : rig.drain()) {
        EXPECT_FALSE(std::holds_alternative<ev::Frequency>(event)) << "an echo read as a report";
        if (const auto* e = std::get_if<ev::LinkError>(&event)) error = e->message;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, link_lost_text);
    EXPECT_EQ(rig.clock.elapsed(), 150ms + 2500ms) << "echoes do not hold the silence rule off";
}
