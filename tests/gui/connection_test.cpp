// Connection control in virtual time: the bar's buttons, coming on line with the whole saved
// state, error handling with the reconnection budget, and the bridge's failures. The port and
// the worker are fakes: each connect hands the test the worker's ends of the queues.
#include <array>
#include <set>
#include <sstream>

#include "comm/command_set.h"
#include "comm/network_cat_server.h"
#include "console_fixture.h"
#include "gui/app/link_status.h"
#include "gui/shell/main_bar.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

class SilentPort final : public SerialPort {
  public:
    ReadResult read(std::span<std::uint8_t>, std::chrono::milliseconds) override {
        return std::size_t{0};
    }
    bool write_all(std::span<const std::uint8_t>) override { return true; }
    void flush() override {}
};

// Wire bytes of a command as the worker would write them (same address, fresh link state).
std::string wire(const LinkCommand& command) {
    LinkState state;
    std::ostringstream out;
    for (const WireStep& step : encode_command(command, 0x94, state))
        if (const auto* write = std::get_if<WireWrite>(&step))
            for (std::uint8_t b : write->bytes)
                out << std::hex << int(b) << ' ';
    return out.str();
}

class Connection : public ConsoleFixture {
  protected:
    Connection() {
        station.open_port = [this](const std::string& name, std::uint32_t baud) -> OpenResult {
            opened.push_back(name + "@" + std::to_string(baud));
            if (port_missing) return {nullptr, "No such file or directory"};
            return {std::make_unique<SilentPort>(), ""};
        };
        station.start_worker = [this](LinkContext context) {
            workers.push_back(std::move(context));
            return true;
        };
    }

    LinkContext& worker() { return workers.back(); }
    std::vector<std::string> commands_taken() {
        std::vector<std::string> out;
        while (auto command = worker().commands.try_receive())
            out.push_back(wire(*command));
        return out;
    }
    bool took(const LinkCommand& command) {
        const auto all = commands_taken();
        return std::find(all.begin(), all.end(), wire(command)) != all.end();
    }
    void report(LinkEvent event) { ASSERT_TRUE(worker().events.send(std::move(event))); }
    void bring_on_line() {
        report(ev::Meter{0x02, 10});
        frame();
        ASSERT_TRUE(app->connection.transceiver_on);
        commands_taken();
    }

    bool port_missing = false;
    std::vector<std::string> opened;
    std::vector<LinkContext> workers;
};

TEST_F(Connection, ConnectOpensThePortAndClosesTheConfigurationWindow) {
    start();
    app->link.port_name = "/dev/ttyUSB0";
    app->desktop.window(WindowId::Config).shown = true;
    ASSERT_FALSE(app->connect(host).has_value());
    EXPECT_EQ(opened, (std::vector<std::string>{"/dev/ttyUSB0@115200"}));
    EXPECT_TRUE(app->connection.link_up);
    EXPECT_FALSE(app->connection.transceiver_on);
    EXPECT_FALSE(app->desktop.window(WindowId::Config).shown);
    EXPECT_FALSE(worker().stop->load());
    EXPECT_EQ(worker().model.civ_address, 0x94);
    EXPECT_TRUE(worker().request_redraw != nullptr);
}

TEST_F(Connection, FailedConnectFromTheBarIsOneErrorLine) {
    start();
    port_missing = true;
    app->connect_from_bar(host);
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_EQ(station.error_lines.str(),
              "Erreur : Erreur d'ouverture: No such file or directory\n");
    EXPECT_EQ(link_status_text(*app).text, "OFFLINE (Prêt sur /dev/ttyUSB0)");
}

struct StatusCase {
    const char* name;
    bool link_up;
    bool on;
    const char* text;
    Rgb colour;
    bool green_lamp;
};

class Status : public Connection, public testing::WithParamInterface<StatusCase> {};

TEST_P(Status, TextColourAndLamp) {
    const StatusCase& c = GetParam();
    start();
    app->link.port_name = "COM7";
    app->connection.link_up = c.link_up;
    app->connection.transceiver_on = c.on;
    const LinkStatusText status = link_status_text(*app);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.colour, c.colour);
    EXPECT_EQ(link_lamp_green(*app), c.green_lamp);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Status,
    testing::Values(
        StatusCase{"Offline", false, false, "OFFLINE (Prêt sur COM7)", {220, 220, 220}, false},
        StatusCase{
            "RadioOff", true, false, "ONLINE (COM7 Connecté - Poste OFF)", {255, 145, 0}, false},
        StatusCase{"OnLine",
                   true,
                   true,
                   "ONLINE (Icom IC-7300 : COM7 @ 115200 bauds)",
                   {0, 255, 0},
                   true}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The colours the renderer receives for the main window's vertices drawn at alpha 40: the
// lamp's halo, nothing else in the bar is that transparent.
std::set<std::array<int, 3>> halo_colours(HeadlessHost& host) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
    std::set<std::array<int, 3>> colours;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i)
        for (const ImDrawVert& vertex : data->CmdLists[i]->VtxBuffer) {
            const ImU32 c = vertex.col;
            if (((c >> IM_COL32_A_SHIFT) & 0xFF) != 40) continue;
            colours.insert({int((c >> IM_COL32_R_SHIFT) & 0xFF),
                            int((c >> IM_COL32_G_SHIFT) & 0xFF),
                            int((c >> IM_COL32_B_SHIFT) & 0xFF)});
        }
    ImGui::SetCurrentContext(previous);
    return colours;
}

// The renderer blends straight alpha (source x alpha): the halo is the lamp's own hue at alpha
// 40, which shows as a soft ring around the dot.
TEST_F(Connection, LampHaloIsTheLampHueAtLowOpacity) {
    start();
    frame();
    EXPECT_EQ(halo_colours(host), (std::set<std::array<int, 3>>{{229, 57, 53}}));
    app->connection.link_up = true;
    app->connection.transceiver_on = true;
    frame();
    EXPECT_EQ(halo_colours(host), (std::set<std::array<int, 3>>{{0, 230, 118}}));
}

TEST_F(Connection, FirstReportPushesTheWholeStateInOrder) {
    start();
    RadioStatus& r = app->radio;
    r.vfo_a = {7'074'000, OperatingMode::Lsb, 2, true};
    r.vfo_b = {21'074'000, OperatingMode::Cw, 3, false};
    r.vfo_b_active = true;
    r.split = true;
    ControlValues& l = r.controls;
    l[Control::AfGain] = 1, l[Control::RfGain] = 2, l[Control::Squelch] = 3;
    l[Control::MicGain] = 4;
    l[Control::RfPower] = 5, l[Control::CompLevel] = 6, l[Control::MonitorLevel] = 7;
    l[Control::Preamp] = 1, l[Control::Attenuator] = 1, l[Control::Agc] = 3;
    l[Control::Tuner] = 1, l[Control::NoiseBlanker] = 1, l[Control::NoiseReduction] = 0;
    l[Control::NoiseBlankerLevel] = 8, l[Control::NoiseReductionLevel] = 9;
    r.scope_enabled = true, r.scope_span_hz = 100'000;
    l[Control::UsbRxLevel] = 10, l[Control::UsbTxLevel] = 11;
    l[Control::KeyerSpeed] = 12, l[Control::BreakIn] = 2;
    ASSERT_FALSE(app->connect(host).has_value());
    report(ev::Meter{0x02, 10});
    frame();

    const std::vector<LinkCommand> expected{cmd::SelectVfo{false},
                                            cmd::SetFrequency{7'074'000},
                                            cmd::SetMode{2, OperatingMode::Lsb},
                                            cmd::SetDataMode{true},
                                            cmd::SelectVfo{true},
                                            cmd::SetFrequency{21'074'000},
                                            cmd::SetMode{3, OperatingMode::Cw},
                                            cmd::SetDataMode{false},
                                            cmd::SelectVfo{true},
                                            cmd::SetSplit{true},
                                            cmd::SetControl{Control::AfGain, 1},
                                            cmd::SetControl{Control::RfGain, 2},
                                            cmd::SetControl{Control::Squelch, 3},
                                            cmd::SetControl{Control::MicGain, 4},
                                            cmd::SetControl{Control::RfPower, 5},
                                            cmd::SetControl{Control::CompLevel, 6},
                                            cmd::SetControl{Control::MonitorLevel, 7},
                                            cmd::SetControl{Control::Preamp, 1},
                                            cmd::SetControl{Control::Attenuator, 1},
                                            cmd::SetControl{Control::Agc, 3},
                                            cmd::SetControl{Control::Tuner, 1},
                                            cmd::SetControl{Control::NoiseBlanker, 1},
                                            cmd::SetControl{Control::NoiseReduction, 0},
                                            cmd::SetControl{Control::NoiseBlankerLevel, 8},
                                            cmd::SetControl{Control::NoiseReductionLevel, 9},
                                            cmd::SetScope{true},
                                            cmd::SetScopeSpan{100'000},
                                            cmd::SetControl{Control::UsbRxLevel, 10},
                                            cmd::SetControl{Control::UsbTxLevel, 11},
                                            cmd::SetControl{Control::KeyerSpeed, 12},
                                            cmd::SetControl{Control::BreakIn, 2},
                                            cmd::SetPtt{false}};
    std::vector<std::string> expected_wire;
    for (const LinkCommand& c : expected)
        expected_wire.push_back(wire(c));
    EXPECT_EQ(commands_taken(), expected_wire);
    EXPECT_TRUE(app->connection.transceiver_on);
    EXPECT_EQ(link_status_text(*app).colour, (Rgb{0, 255, 0}));
}

TEST_F(Connection, PowerOnThenLossReconnectsOnceTheDeadlinePasses) {
    start();
    app->power_on(host);
    EXPECT_EQ(app->connection.reconnection_budget, 2u);
    EXPECT_EQ(commands_taken(), (std::vector<std::string>{wire(cmd::SetPower{true})}));

    report(ev::LinkError{"Liaison série perdue : Input/output error"});
    frame();
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_EQ(app->connection.reconnection_budget, 1u);
    EXPECT_EQ(app->message, "Réaffectation USB... Reconnexion dans 1.5s");
    EXPECT_EQ(link_status_text(*app).text, "OFFLINE (Prêt sur /dev/ttyUSB0)");

    host.redraws_after.clear();
    clock->advance(1400ms);
    frame();
    EXPECT_EQ(opened.size(), 1u) << "not before the deadline";
    EXPECT_NE(std::find(host.redraws_after.begin(), host.redraws_after.end(), 100ms),
              host.redraws_after.end());

    clock->advance(100ms);
    frame();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(app->connection.link_up);
    EXPECT_FALSE(app->connection.reconnection_deadline.has_value());
    EXPECT_FALSE(took(cmd::SetPower{true})) << "the reconnection sends no new power-on";

    report(ev::Frequency{14'074'000});
    frame();
    EXPECT_TRUE(app->connection.transceiver_on);
    EXPECT_EQ(app->connection.reconnection_budget, 0u) << "cleared as soon as the radio answers";
    EXPECT_TRUE(station.error_lines.str().empty());
}

TEST_F(Connection, PortStillAbsentGivesOneFailureAndNoSecondRetry) {
    start();
    app->power_on(host);
    report(ev::LinkError{"Liaison série perdue : Input/output error"});
    frame();
    port_missing = true;
    clock->advance(1600ms);
    frame();
    const std::string failure =
        "Échec reconnexion automatique : Erreur d'ouverture: No such file or directory";
    EXPECT_EQ(station.error_lines.str(), failure + "\n");
    EXPECT_EQ(app->message, failure);
    EXPECT_EQ(app->connection.reconnection_budget, 0u);

    port_missing = false;
    app->connect_from_bar(host);
    report(ev::LinkError{"Liaison CAT perdue"});
    clock->advance(5s);
    frames(3);
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_FALSE(app->connection.reconnection_deadline.has_value());
    EXPECT_EQ(opened.size(), 3u) << "power-on, the failed retry, the operator's connect";
}

TEST_F(Connection, FailedPowerOnLeavesNoBudget) {
    start();
    port_missing = true;
    app->power_on(host);
    EXPECT_EQ(app->connection.reconnection_budget, 0u);
    EXPECT_EQ(station.error_lines.str(),
              "Erreur : Erreur d'ouverture: No such file or directory\n");
}

TEST_F(Connection, PowerOnWhileConnectedSendsOnlyThePowerOn) {
    start();
    app->connect_from_bar(host);
    app->power_on(host);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(app->connection.reconnection_budget, 2u);
    EXPECT_EQ(commands_taken(), (std::vector<std::string>{wire(cmd::SetPower{true})}));
}

TEST_F(Connection, ConnectingByHandDropsAPendingReconnection) {
    start();
    app->power_on(host);
    report(ev::LinkError{"Liaison série perdue : x"});
    frame();
    ASSERT_TRUE(app->connection.reconnection_deadline.has_value());
    app->connect_from_bar(host);
    clock->advance(2s);
    frames(2);
    EXPECT_EQ(opened.size(), 2u) << "one worker on the port, not two";
}

TEST_F(Connection, DisconnectWhileTransmittingReleasesThePttBeforeStop) {
    start();
    app->connect_from_bar(host);
    bring_on_line();
    app->radio.transmitting = true;
    app->disconnect_from_bar();
    EXPECT_EQ(commands_taken(),
              (std::vector<std::string>{wire(cmd::SetPtt{false}), wire(cmd::Stop{})}));
    EXPECT_TRUE(worker().stop->load());
    EXPECT_FALSE(app->radio.transmitting) << "the next connection must not key the transmitter";
    EXPECT_FALSE(app->connection.command_sender.has_value());
    EXPECT_FALSE(app->connection.event_receiver.has_value());
}

// The worker is a detached thread: the exit gives it time to write the PTT release before the
// process ends, and no more than a second when it never lets go.
TEST_F(Connection, ExitWaitsForTheWorkerToEndButNoLongerThanOneSecond) {
    for (const bool worker_ends : {true, false}) {
        workers.clear();
        start();
        app->connect_from_bar(host);
        bring_on_line();
        app->radio.transmitting = true;
        if (worker_ends) worker().events.release();
        const ConsoleInstant before = clock->now();
        app->on_exit();
        const ConsoleDuration waited = clock->now() - before;
        if (worker_ends) {
            EXPECT_LT(waited, 100ms);
        } else {
            EXPECT_GE(waited, 1000ms);
            EXPECT_LT(waited, 1100ms);
        }
        EXPECT_EQ(commands_taken(),
                  (std::vector<std::string>{wire(cmd::SetPtt{false}), wire(cmd::Stop{})}));
    }
}

TEST_F(Connection, PowerOffWaitsThenDisconnects) {
    start();
    app->connect_from_bar(host);
    bring_on_line();
    const ConsoleInstant before = clock->now();
    app->power_off();
    EXPECT_GE(clock->now() - before, 300ms);
    EXPECT_EQ(commands_taken(),
              (std::vector<std::string>{wire(cmd::SetPower{false}), wire(cmd::Stop{})}));
    EXPECT_FALSE(app->connection.link_up);
}

TEST_F(Connection, EachConnectionHasItsOwnStopFlag) {
    start();
    app->connect_from_bar(host);
    LinkContext& first = worker();
    StopFlag first_flag = first.stop;
    app->disconnect_from_bar();
    app->connect_from_bar(host);
    EXPECT_TRUE(first_flag->load()) << "the old worker and bridge still see their stop";
    EXPECT_FALSE(worker().stop->load());
}

struct BridgeCase {
    const char* name;
    const char* configured;
    std::optional<std::string> handed;
};

class BridgePort : public Connection, public testing::WithParamInterface<BridgeCase> {};

TEST_P(BridgePort, NameIsTrimmedAndBlankMeansNone) {
    std::vector<std::string> handed;
    station.bridge_starter = [&handed](const std::string& name, std::uint32_t,
                                       std::function<void(std::string)>) {
        handed.push_back(name);
        return PeerStarter([](PeerLink) { return true; });
    };
    start();
    app->link.bridge_port_name = GetParam().configured;
    app->connect_from_bar(host);
    const std::vector<std::string> expected = GetParam().handed
                                                  ? std::vector<std::string>{*GetParam().handed}
                                                  : std::vector<std::string>{};
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(worker().peers.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Table, BridgePort,
                         testing::Values(BridgeCase{"Empty", "", std::nullopt},
                                         BridgeCase{"Spaces", "   ", std::nullopt},
                                         BridgeCase{"Padded", " COM15 ", "COM15"}),
                         [](const testing::TestParamInfo<BridgeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Connection, BridgeFailureBecomesTheMessage) {
    station.bridge_starter = [](const std::string& name, std::uint32_t,
                                std::function<void(std::string)> report) {
        return PeerStarter([name, report](PeerLink) {
            report("Erreur d'ouverture du port proxy virtuel: " + name + " absent");
            return false;
        });
    };
    start();
    app->link.bridge_port_name = "COM15";
    app->connect_from_bar(host);
    // The worker starts the bridge on its own thread.
    ASSERT_EQ(worker().peers.size(), 1u);
    std::thread([&] { worker().peers[0](PeerLink{radio_models[0], {}, {}, {}}); }).join();
    frame();
    EXPECT_EQ(app->message, "Erreur d'ouverture du port proxy virtuel: COM15 absent");
    EXPECT_EQ(station.error_lines.str(), app->message + "\n");
    EXPECT_TRUE(app->connection.link_up) << "a missing bridge does not prevent the connection";
}

TEST_F(Connection, NetworkCatServerIsHandedToTheWorkerOnlyWhenEnabled) {
    std::vector<std::uint16_t> ports;
    station.network_cat_starter = [&ports](std::uint16_t port, std::function<void(std::string)>) {
        ports.push_back(port);
        return PeerStarter([](PeerLink) { return true; });
    };
    start();
    app->connect_from_bar(host);
    EXPECT_TRUE(worker().peers.empty());
    app->disconnect_from_bar();
    app->link.network_cat_enabled = true;
    app->link.network_cat_port = 4533;
    app->connect_from_bar(host);
    EXPECT_EQ(ports, std::vector<std::uint16_t>{4533});
    EXPECT_EQ(worker().peers.size(), 1u);
}

TEST_F(Connection, NetworkCatFailureBecomesTheMessage) {
    station.network_cat_starter = [](std::uint16_t port, std::function<void(std::string)> report) {
        return PeerStarter([port, report](PeerLink) {
            report(network_cat_error_text(port, "Address already in use"));
            return false;
        });
    };
    start();
    app->link.network_cat_enabled = true;
    app->connect_from_bar(host);
    ASSERT_EQ(worker().peers.size(), 1u);
    std::thread([&] { worker().peers[0](PeerLink{radio_models[0], {}, {}, {}}); }).join();
    frame();
    EXPECT_EQ(app->message,
              "Erreur d'ouverture du serveur CAT réseau 127.0.0.1:4532 : Address already in use");
    EXPECT_EQ(station.error_lines.str(), app->message + "\n");
    EXPECT_TRUE(app->connection.link_up)
        << "a server that cannot listen does not prevent the connection";
}

// The bar's buttons, clicked: which are shown in each state and what they do.
TEST_F(Connection, BarButtonsFollowTheLinkState) {
    start();
    frames(2);
    EXPECT_TRUE(host.find_item(HeadlessHost::root, connect_label));
    EXPECT_TRUE(host.find_item(HeadlessHost::root, power_on_label));
    EXPECT_FALSE(host.find_item(HeadlessHost::root, disconnect_label));

    ASSERT_TRUE(host.click(HeadlessHost::root, connect_label));
    frames(3);
    EXPECT_TRUE(app->connection.link_up);
    EXPECT_TRUE(host.find_item(HeadlessHost::root, disconnect_label));
    EXPECT_TRUE(host.find_item(HeadlessHost::root, power_on_label)) << "radio not yet on";

    bring_on_line();
    frames(2);
    EXPECT_TRUE(host.find_item(HeadlessHost::root, power_off_label));
    EXPECT_FALSE(host.find_item(HeadlessHost::root, power_on_label));

    ASSERT_TRUE(host.click(HeadlessHost::root, disconnect_label));
    frames(3);
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_TRUE(host.find_item(HeadlessHost::root, connect_label));
}

} // namespace
} // namespace kovarel
