// The cluster client against a small cluster of the test's own on 127.0.0.1 (a port the system
// picks): login, spots, dropped connections, a flood, an overlong line, stopping. Waits are on
// events; their time limits only stop a broken test from hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "comm/cluster_client.h"
#include "comm/dx_spot_list.h"
#include "local_cluster.h"

using namespace kovarel;
using namespace std::chrono_literals;

namespace {

using local_cluster::ClusterPeer;
using local_cluster::guard;
using local_cluster::LocalCluster;

// Everything the client sent to the console, in order.
class ConsoleSide {
  public:
    ClusterQueue::Receiver receiver;
    std::vector<ClusterMessage> seen;

    // Takes messages until `done` holds for what was seen (false when the guard ran out).
    template <typename Done> bool take_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!done(seen)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (auto message = receiver.try_receive())
                seen.push_back(std::move(*message));
            else
                std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::vector<DxSpot> spots() const {
        std::vector<DxSpot> found;
        for (const auto& m : seen)
            if (const auto* s = std::get_if<DxSpot>(&m)) found.push_back(*s);
        return found;
    }
    std::vector<ClusterState> states() const {
        std::vector<ClusterState> found;
        for (const auto& m : seen)
            if (const auto* s = std::get_if<ClusterState>(&m)) found.push_back(*s);
        return found;
    }
    // The first countdown text of each wait, in order, with the error shown beside it.
    std::vector<std::pair<std::string, std::string>> waits() const {
        std::vector<std::pair<std::string, std::string>> found;
        ClusterPhase previous = ClusterPhase::Stopped;
        for (const auto& state : states()) {
            if (state.phase == ClusterPhase::Waiting && previous != ClusterPhase::Waiting)
                found.emplace_back(state.text, state.error);
            previous = state.phase;
        }
        return found;
    }
};

auto count_of(ClusterPhase phase, std::size_t wanted) {
    return [phase, wanted](const std::vector<ClusterMessage>& seen) {
        return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&](const auto& m) {
                   const auto* state = std::get_if<ClusterState>(&m);
                   return state && state->phase == phase;
               })) >= wanted;
    };
}

auto spot_count(std::size_t wanted) {
    return [wanted](const std::vector<ClusterMessage>& seen) {
        return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [](const auto& m) {
                   return std::holds_alternative<DxSpot>(m);
               })) >= wanted;
    };
}

struct Started {
    ConsoleSide console;
    std::unique_ptr<ClusterClient> client;
};

// The client with a countdown second of one millisecond, unless told otherwise.
Started start(const ClusterSettings& settings, std::chrono::milliseconds second = 1ms) {
    auto [sender, receiver] = ClusterQueue::create();
    Started started;
    started.console.receiver = std::move(receiver);
    ClusterTiming timing;
    timing.second = second;
    started.client = std::make_unique<ClusterClient>(settings, std::move(sender), nullptr, timing);
    return started;
}

std::string spot_line(const std::string& call, int khz) {
    return "DX de F5XYZ:     " + std::to_string(khz) + ".0  " + call +
           "       CW 599                         1234Z\r\n";
}

TEST(ClusterClient, AnswersTheLoginPromptAndHandsOverSpots) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings("f4abc/p"));
    std::string answer;
    auto peer =
        cluster.accept_logged_in("Welcome to the test node\r\nPlease enter your call: ", answer);
    ASSERT_TRUE(peer);
    EXPECT_EQ(answer, "F4ABC/P\r\n");
    peer->send("Hello F4ABC/P, this is a test node\r\n");
    peer->send(spot_line("UA9XYZ", 14025));
    peer->send("this line is garbage \x01\x02\r\nDX de broken\r\n");
    peer->send("DX de G3XYZ:      1840.5  EA8AB                                       0007Z\a\r\n");
    ASSERT_TRUE(console.take_until(spot_count(2)));
    const auto spots = console.spots();
    EXPECT_EQ(spots[0].dx_call, "UA9XYZ");
    EXPECT_EQ(spots[0].frequency_hz, 14'025'000u);
    EXPECT_EQ(spots[1].dx_call, "EA8AB");
    EXPECT_EQ(spots[1].frequency_hz, 1'840'500u);
    const auto states = console.states();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0].phase, ClusterPhase::Connecting);
    EXPECT_EQ(
        states[1],
        (ClusterState{ClusterPhase::Connected,
                      "Cluster : connecté à 127.0.0.1:" + std::to_string(cluster.port()), ""}));
}

TEST(ClusterClient, AnswersTheLoginPromptOnce) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings());
    std::string answer;
    auto peer = cluster.accept_logged_in("login: ", answer);
    ASSERT_TRUE(peer);
    EXPECT_EQ(answer, "F4ABC\r\n");
    // A second prompt (a cluster asking again) gets nothing more; the spot after it still comes.
    peer->send("login: \r\n" + spot_line("UA9XYZ", 14025));
    ASSERT_TRUE(console.take_until(spot_count(1)));
    client->stop_and_join();
    EXPECT_TRUE(peer->closed_by_client());
    EXPECT_EQ(peer->read_line(), "");
}

TEST(ClusterClient, DroppedConnectionIsTriedAgainWithGrowingDelay) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings());
    const std::string closed_text =
        "Cluster : connexion fermée par 127.0.0.1:" + std::to_string(cluster.port());
    // Three connections dropped without a spot, then one that brings a spot, then a drop.
    for (int i = 0; i < 3; ++i) {
        std::string answer;
        auto peer = cluster.accept_logged_in("login: ", answer);
        ASSERT_TRUE(peer) << "connection " << i;
        EXPECT_EQ(answer, "F4ABC\r\n");
    }
    {
        std::string answer;
        auto peer = cluster.accept_logged_in("login: ", answer);
        ASSERT_TRUE(peer);
        peer->send(spot_line("UA9XYZ", 14025));
        ASSERT_TRUE(console.take_until(spot_count(1)));
    }
    ASSERT_TRUE(cluster.accept());
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Connected, 5)));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Cluster : reconnexion dans 5 s", closed_text},
        {"Cluster : reconnexion dans 10 s", closed_text},
        {"Cluster : reconnexion dans 20 s", closed_text},
        {"Cluster : reconnexion dans 5 s", closed_text},
    };
    EXPECT_EQ(console.waits(), expected);
    // Every second of the countdown is shown.
    std::vector<std::string> first_countdown;
    for (const auto& state : console.states())
        if (state.phase == ClusterPhase::Waiting && first_countdown.size() < 5)
            first_countdown.push_back(state.text);
    EXPECT_EQ(first_countdown, (std::vector<std::string>{"Cluster : reconnexion dans 5 s",
                                                         "Cluster : reconnexion dans 4 s",
                                                         "Cluster : reconnexion dans 3 s",
                                                         "Cluster : reconnexion dans 2 s",
                                                         "Cluster : reconnexion dans 1 s"}));
    // Connected again: the error is gone.
    EXPECT_EQ(console.states().back().error, "");
}

TEST(ClusterClient, DelayStopsGrowingAtFiveMinutes) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings());
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(cluster.accept()) << "connection " << i;
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Connected, 9)));
    std::vector<std::string> firsts;
    for (const auto& [text, error] : console.waits())
        firsts.push_back(text);
    EXPECT_EQ(firsts, (std::vector<std::string>{
                          "Cluster : reconnexion dans 5 s", "Cluster : reconnexion dans 10 s",
                          "Cluster : reconnexion dans 20 s", "Cluster : reconnexion dans 40 s",
                          "Cluster : reconnexion dans 80 s", "Cluster : reconnexion dans 160 s",
                          "Cluster : reconnexion dans 300 s", "Cluster : reconnexion dans 300 s"}));
}

TEST(ClusterClient, RefusedConnectionShowsTheSystemsReason) {
    // The test's cluster holds the port on 127.0.0.1 only: nobody can listen on it at
    // 127.0.0.2, which therefore refuses.
    LocalCluster cluster;
    const std::uint16_t port = cluster.port();
    auto [console, client] = start({"127.0.0.2", port, "F4ABC"}, 1h);
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Waiting, 1)));
    const auto wait = console.states().back();
    EXPECT_EQ(wait.text, "Cluster : reconnexion dans 5 s");
    EXPECT_EQ(wait.error.rfind(
                  "Cluster : échec de connexion à 127.0.0.2:" + std::to_string(port) + " : ", 0),
              0u)
        << wait.error;
    EXPECT_GT(wait.error.size(), 45u) << "the system's reason follows";
}

TEST(ClusterClient, OverlongLineClosesTheConnectionAndReconnects) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings());
    std::string answer;
    auto peer = cluster.accept_logged_in("login: ", answer);
    ASSERT_TRUE(peer);
    peer->send(spot_line("UA9XYZ", 14025));
    // 2 KB without a line end, then a spot the client must not take from this connection.
    peer->send("DX de F5XYZ: 14025.0 DL1ABC " + std::string(2048, 'x'));
    peer->send(" 1234Z\r\n" + spot_line("OH1XYZ", 7025));
    EXPECT_TRUE(peer->closed_by_client());
    ASSERT_TRUE(cluster.accept()) << "reconnected";
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Connected, 2)));
    const auto spots = console.spots();
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].dx_call, "UA9XYZ");
    ASSERT_EQ(console.waits().size(), 1u);
    EXPECT_EQ(console.waits()[0].second,
              "Cluster : ligne de plus de 1024 octets reçue, connexion fermée");
}

TEST(ClusterClient, FloodKeepsAtMostFiveHundredSpotsWaiting) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings());
    std::string answer;
    auto peer = cluster.accept_logged_in("login: ", answer);
    ASSERT_TRUE(peer);
    std::string flood;
    for (int i = 0; i < 10'000; ++i)
        flood += spot_line("K" + std::to_string(i) + "A", 14000 + i % 350);
    flood += spot_line("LAST1A", 7025);
    peer->send(flood);
    // The console takes nothing until the whole flood is in the queue.
    const auto deadline = std::chrono::steady_clock::now() + guard;
    std::size_t waiting_spots = 0;
    bool last_in = false;
    while (!last_in && std::chrono::steady_clock::now() < deadline) {
        console.receiver.edit_waiting([&](std::deque<ClusterMessage>& waiting) {
            waiting_spots = static_cast<std::size_t>(
                std::count_if(waiting.begin(), waiting.end(),
                              [](const auto& m) { return std::holds_alternative<DxSpot>(m); }));
            const auto* last = waiting.empty() ? nullptr : std::get_if<DxSpot>(&waiting.back());
            last_in = last && last->dx_call == "LAST1A";
        });
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(last_in);
    EXPECT_EQ(waiting_spots, spot_list_limit);
    // Drained into the console's list: the newest 500, the last one on top.
    DxSpotList list;
    const SpotInstant now{};
    while (auto message = console.receiver.try_receive())
        if (auto* spot = std::get_if<DxSpot>(&*message)) list.add(std::move(*spot), now);
    ASSERT_EQ(list.size(), spot_list_limit);
    EXPECT_EQ(list.spots().back().spot.dx_call, "LAST1A");
    EXPECT_EQ(list.spots().front().spot.dx_call, "K9501A");
}

// Stopping must not wait for the countdown or for the cluster to speak.
TEST(ClusterClient, StopsWhileWaitingToReconnect) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings(), 1h);
    ASSERT_TRUE(cluster.accept());
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Waiting, 1)));
    auto stopped = std::async(std::launch::async, [&client = client] { client->stop_and_join(); });
    ASSERT_EQ(stopped.wait_for(guard), std::future_status::ready);
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Stopped, 1)));
    EXPECT_EQ(console.states().back().text, "Cluster : arrêté");
}

TEST(ClusterClient, StopsWhileConnectedToASilentCluster) {
    LocalCluster cluster;
    auto [console, client] = start(cluster.settings(), 1h);
    auto peer = cluster.accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(console.take_until(count_of(ClusterPhase::Connected, 1)));
    auto stopped = std::async(std::launch::async, [&client = client] { client->stop_and_join(); });
    ASSERT_EQ(stopped.wait_for(guard), std::future_status::ready);
    EXPECT_TRUE(peer->closed_by_client());
}

} // namespace
