// The console with its DX-cluster client against a cluster of the test's own on 127.0.0.1:
// the configuration rows start and stop it, its spots reach the "SPOTS" tab, its settings are
// kept. The client's thread is real; the console runs in virtual time.
#include <thread>

#include "console_fixture.h"
#include "local_cluster.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;
using local_cluster::LocalCluster;

constexpr const char* config = "config_window";
constexpr const char* panel = "right_window";

class ClusterConsole : public ConsoleFixture {
  protected:
    void show(WindowId id, const char* name, Vec2f size) {
        app->desktop.window(id).shown = true;
        frames(2);
        host.resize(name, size);
        frames(3);
    }
    bool shows(const char* window, const std::string& label) {
        return host.find_item(window, label).has_value();
    }
    void press(const char* window, ImGuiKey key) {
        host.key_down(window, key);
        frames(1);
        host.key_up(window, key);
        frames(1);
    }
    void type_into(const char* window, const std::string& field, const std::string& text) {
        ASSERT_TRUE(host.click(window, field)) << field;
        frames(2);
        host.type_text(window, text);
        frames(2);
        press(window, ImGuiKey_Enter);
    }
    // Frames until `done` holds (the client's thread works in real time); false at the guard.
    template <typename Done> bool frames_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + local_cluster::guard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(1ms);
        }
        frames(2);
        return true;
    }
    std::string setting(const std::string& key) {
        const auto found = station.table.find(key);
        return found == station.table.end() ? "(missing)" : found->second;
    }
};

std::string spot_line(const std::string& call, const std::string& khz) {
    return "DX de F5XYZ:     " + khz + "  " + call + "       CW 599 tnx             1234Z\r\n";
}

TEST_F(ClusterConsole, RowsStartTheClientWhoseSpotsReachTheSpotsTab) {
    LocalCluster cluster;
    start();
    app->cluster.choice.settings.port = cluster.port();
    show(WindowId::Config, config, {520.0f, 760.0f});
    EXPECT_TRUE(shows(config, "Cluster : arrêté"));
    type_into(config, "##cluster_host", "127.0.0.1");
    type_into(config, "##cluster_callsign", "f4abc");
    EXPECT_EQ(app->cluster.choice.settings.callsign, "F4ABC");
    EXPECT_FALSE(app->cluster.client) << "nothing starts before it is enabled";
    ASSERT_TRUE(host.click(config, "Activer##cluster_enabled"));
    frames(3);

    std::string answer;
    auto peer = cluster.accept_logged_in("Please enter your call: ", answer);
    ASSERT_TRUE(peer);
    EXPECT_EQ(answer, "F4ABC\r\n");
    peer->send(spot_line("UA9XYZ", "14025.0"));
    ASSERT_TRUE(frames_until([&] { return app->cluster.spots.size() == 1; }));
    EXPECT_TRUE(shows(config, "Cluster : connecté à 127.0.0.1:" + std::to_string(cluster.port())));
    EXPECT_EQ(setting("cluster_enabled"), "1");
    EXPECT_EQ(setting("cluster_host"), "127.0.0.1");
    EXPECT_EQ(setting("cluster_port"), std::to_string(cluster.port()));
    EXPECT_EQ(setting("cluster_callsign"), "F4ABC");

    show(WindowId::Right, panel, {420.0f, 900.0f});
    ASSERT_TRUE(host.click(panel, "SPOTS"));
    frames(3);
    EXPECT_TRUE(shows(panel, "1234 14025.0 UA9XYZ F5XYZ CW 599 tnx"));

    // Off: the connection is closed and the rows say so; the spots stay listed.
    ASSERT_TRUE(host.click(config, "Activer##cluster_enabled"));
    frames(3);
    EXPECT_TRUE(peer->closed_by_client());
    EXPECT_TRUE(shows(config, "Cluster : arrêté"));
    EXPECT_EQ(setting("cluster_enabled"), "0");
    EXPECT_TRUE(shows(panel, "1234 14025.0 UA9XYZ F5XYZ CW 599 tnx"));
}

TEST_F(ClusterConsole, ChangedServerIsTakenWhenTheFieldIsLeft) {
    LocalCluster first;
    LocalCluster second;
    station.table = {{"cluster_enabled", "1"},
                     {"cluster_host", "127.0.0.1"},
                     {"cluster_port", std::to_string(first.port())},
                     {"cluster_callsign", "F4ABC"}};
    start();
    frames(2);
    auto peer = first.accept();
    ASSERT_TRUE(peer) << "saved as enabled: the client starts with the console";
    show(WindowId::Config, config, {520.0f, 760.0f});
    // Typing the new port (the click selects the old one) changes nothing until the field is
    // left.
    ASSERT_TRUE(host.click(config, "##cluster_port"));
    frames(2);
    host.type_text(config, std::to_string(second.port()));
    frames(3);
    EXPECT_EQ(app->cluster.choice.settings.port, second.port());
    EXPECT_EQ(app->cluster.running.port, first.port());
    press(config, ImGuiKey_Enter);
    frames(2);
    EXPECT_TRUE(peer->closed_by_client());
    EXPECT_TRUE(second.accept()) << "connected to the new port";
}

TEST_F(ClusterConsole, EnabledWithoutACallsignSaysWhyAndConnectsNowhere) {
    LocalCluster cluster;
    station.table = {{"cluster_enabled", "1"},
                     {"cluster_host", "127.0.0.1"},
                     {"cluster_port", std::to_string(cluster.port())}};
    start();
    show(WindowId::Config, config, {520.0f, 760.0f});
    EXPECT_FALSE(app->cluster.client);
    EXPECT_TRUE(shows(config, "Cluster : indicatif invalide (lettres, chiffres, / et -)"));
}

TEST_F(ClusterConsole, ExitClosesTheConnection) {
    LocalCluster cluster;
    station.table = {{"cluster_enabled", "1"},
                     {"cluster_host", "127.0.0.1"},
                     {"cluster_port", std::to_string(cluster.port())},
                     {"cluster_callsign", "F4ABC"}};
    start();
    frames(2);
    auto peer = cluster.accept();
    ASSERT_TRUE(peer);
    app->on_exit();
    EXPECT_TRUE(peer->closed_by_client());
    EXPECT_FALSE(app->cluster.client);
}

} // namespace
} // namespace kovarel
