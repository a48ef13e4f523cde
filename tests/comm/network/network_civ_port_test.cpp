// What the worker says when the radio goes silent over the network: the network's loss when
// nothing at all came from the radio, the radio's own silence while its pings still arrive.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "comm/network/civ_pipe.h"
#include "comm/network/network_civ_port.h"

namespace kovarel::net {
namespace {

TEST(NetworkCivPort, SilenceIsTheNetworksOnlyWhileNothingIsHeard) {
    auto pipe = std::make_shared<CivPipe>();
    NetworkCivPort port(pipe);
    EXPECT_EQ(port.silence_text(), std::optional<std::string>("Liaison réseau perdue"));
    EXPECT_FALSE(pipe->heard_within(std::chrono::hours(1)));

    pipe->note_heard();
    EXPECT_EQ(port.silence_text(), std::nullopt);
    EXPECT_TRUE(pipe->heard_within(std::chrono::hours(1)));
    EXPECT_FALSE(pipe->heard_within(std::chrono::steady_clock::duration::zero()));
}

} // namespace
} // namespace kovarel::net
