#pragma once
// A console on an in-memory station (fake store, ports, temporary history file, captured
// resize lines), in virtual time, with a headless host to drive its frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "fake_station_store.h"
#include "gui/scope/spectrum_overlays.h"
#include "gui/shell/console_shell.h"
#include "headless_host.h"
#include "virtual_clock.h"

namespace kovarel {

struct InMemoryStation {
    // Memories, EiBi entries, settings, CSV calls and downloads; `table` and `saves` are its
    // settings table and its count of saves.
    std::shared_ptr<FakeStationStore> store = std::make_shared<FakeStationStore>();
    SettingsMap& table = store->table;
    int& saves = store->saves;
    std::ostringstream resize_lines;
    std::ostringstream error_lines; // the bar's connection error lines
    std::filesystem::path history_path;
    std::filesystem::path wiki_path; // empty: no info.txt
    std::vector<std::string> ports{"/dev/ttyUSB0"};
    std::optional<std::string> port_list_error; // set: the enumeration fails with this text
    // Connection seams; empty ones leave the console without them.
    std::function<OpenResult(const std::string&, std::uint32_t)> open_port;
    std::function<bool(LinkContext)> start_worker;
    std::function<PeerStarter(const std::string&, std::uint32_t, std::function<void(std::string)>)>
        bridge_starter;
    std::function<PeerStarter(std::uint16_t, std::function<void(std::string)>)> network_cat_starter;
    std::function<net::NetworkLinkOpen(net::NetworkLinkRequest, std::function<void(std::string)>)>
        open_network_link;
    std::function<NetworkSoundOpening(std::shared_ptr<MonoSoundStreams>,
                                      const NetworkSoundDevices&)>
        open_network_sound;
    std::function<std::vector<std::optional<std::string>>()> capture_devices;
    std::int64_t utc_seconds = 0;
    std::optional<std::string> working_directory = "/station";
    std::vector<std::string> opened_addresses;
    // The station log and WSJT-X's listener; none: no log, never listening.
    std::shared_ptr<QsoLogStore> station_log;
    std::function<WsjtxListenerStart(const WsjtxListenSettings&, std::function<void()>)>
        start_wsjtx_listener;

    ConsoleServices services(std::shared_ptr<VirtualClock> clock) {
        ConsoleServices s;
        s.clock = std::move(clock);
        s.store = store;
        s.list_serial_ports = [this] {
            if (port_list_error) return PortListResult{{}, port_list_error};
            return PortListResult{ports, std::nullopt};
        };
        s.waterfall_history_path = history_path;
        s.resize_log = &resize_lines;
        s.open_serial_port = open_port;
        s.start_link_worker = start_worker;
        s.bridge_starter = bridge_starter;
        s.network_cat_starter = network_cat_starter;
        s.open_network_link = open_network_link;
        s.open_network_sound = open_network_sound;
        s.capture_devices = capture_devices;
        s.error_log = &error_lines;
        s.utc_seconds = [this] { return utc_seconds; };
        s.working_directory = [this] { return working_directory; };
        s.open_in_browser = [this](const std::string& address) {
            opened_addresses.push_back(address);
            return true;
        };
        s.wiki_path = wiki_path;
        s.station_log = station_log;
        s.start_wsjtx_listener = start_wsjtx_listener;
        return s;
    }
};

// Waits for the span query's answer for the span the dial shows now and hands it to the
// spectrum, as the next frame would once the answer came; the spectrum must have been shown.
inline void take_span_schedule(ConsoleShell& app) {
    SpectrumOverlayState& overlays = app.scope.overlays;
    ASSERT_TRUE(overlays.query) << "the spectrum was never shown";
    const FrequencyWindow span = displayed_span(app.radio.frequency_hz, app.radio.scope_span_hz);
    overlays.query->ask(span);
    overlays.schedule = overlays.query->wait_for(span);
    overlays.asked = span;
}

// The far ends of a link attached to the console with no worker behind it: the test reads the
// commands the console sends and plays the worker's reports.
struct HeldLink {
    MessageQueue<LinkCommand>::Receiver commands;
    MessageQueue<LinkEvent>::Sender reports;
};

inline HeldLink attach_held_link(ConsoleApp& app) {
    auto commands = MessageQueue<LinkCommand>::create();
    auto events = MessageQueue<LinkEvent>::create();
    app.attach_link(std::move(commands.sender), std::move(events.receiver));
    return {std::move(commands.receiver), std::move(events.sender)};
}

class ConsoleFixture : public ::testing::Test {
  protected:
    ConsoleFixture() {
        station.history_path = std::filesystem::temp_directory_path() /
                               ("kovarel_history_" + std::to_string(::getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove(station.history_path);
    }
    ~ConsoleFixture() override { std::filesystem::remove(station.history_path); }

    ConsoleShell& start() {
        app = std::make_unique<ConsoleShell>(station.services(clock));
        return *app;
    }
    void frame() { host.frame(*app); }
    void frames(int n) { host.frames(*app, n); }

    // A link attached to the started console and the transceiver reported on line (an S-meter
    // reading), the state push taken away: `sent_commands` then gives what the console sends.
    void go_on_line() {
        auto commands = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        command_receiver = std::move(commands.receiver);
        report_sender = std::move(events.sender);
        app->attach_link(std::move(commands.sender), std::move(events.receiver));
        ASSERT_TRUE(report_sender.send(ev::Meter{0x02, 1}));
        frame();
        ASSERT_TRUE(app->connection.transceiver_on);
        frame();
        sent_commands();
    }
    // The commands queued since the last call.
    std::vector<LinkCommand> sent_commands() {
        std::vector<LinkCommand> out;
        while (auto command = command_receiver.try_receive())
            out.push_back(std::move(*command));
        return out;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    InMemoryStation station;
    HeadlessHost host;
    std::unique_ptr<ConsoleShell> app;
    MessageQueue<LinkCommand>::Receiver command_receiver; // set by go_on_line
    MessageQueue<LinkEvent>::Sender report_sender;
};

} // namespace kovarel
