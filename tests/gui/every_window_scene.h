#pragma once
// Every window of the catalogue shown at once with representative content: on line at
// 14.072 MHz at 13:58 UTC, memories and broadcasts about the dial (two memories and a broadcast
// on the air there), the spectrum's markers drawn and the call launcher running. Tests that
// read every window's frame (contrast, glyphs) start from it.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "console_fixture.h"
#include "fake_call_audio.h"
#include "gui/app/window_catalogue.h"

namespace kovarel {

class EveryWindowScene : public ConsoleFixture {
  protected:
    static constexpr Vec2f large_window{900.0f, 1000.0f};

    // Runs in a fresh temporary folder named after `name` and the process.
    explicit EveryWindowScene(const std::string& name) {
        folder = std::filesystem::temp_directory_path() /
                 ("kovarel_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~EveryWindowScene() override {
        std::filesystem::current_path(previous_folder);
        std::filesystem::remove_all(folder);
    }

    // The console in `theme`, every window shown and large, after the frames that fill them,
    // then the call launcher's loop started. `font` becomes the console's font service (none:
    // the current font, ImGui's own).
    void start_scene(Theme theme) {
        start_receiving_scene(theme);
        if (HasFatalFailure()) return;
        start_call_loop();
    }

    // The same scene before the call launcher starts: receiving, the S meter shows.
    void start_receiving_scene(Theme theme) {
        station.utc_seconds = 13 * 3600 + 58 * 60;
        station.store->memories = {{1, "Relais", "Ham 20", 14'072'000, OperatingMode::Usb},
                                   {2, "DX", "Balise", 14'100'000, OperatingMode::Cw},
                                   {3, "DX", "Mem span", 14'055'000, OperatingMode::Cw},
                                   {4, "Relais", "Ham 20 B", 14'072'000, OperatingMode::Usb}};
        station.store->eibi = {{"On Air", "1300-1400", "F", "Eu", 14'072'000},
                               {"Off Air", "0000-0100", "F", "Eu", 14'073'000},
                               {"Air span", "1300-1400", "F", "Eu", 14'090'000}};
        auto services = station.services(clock);
        services.audio = audio;
        services.font = font;
        app = std::make_unique<ConsoleShell>(std::move(services));
        app->desktop.theme = theme;
        link = attach_held_link(*app);
        ASSERT_TRUE(link.reports.send(ev::Meter{0x02, 1}));
        frames(2);
        ASSERT_TRUE(app->connection.transceiver_on);
        app->radio.frequency_hz = 14'072'000;
        app->radio.vfo_a.frequency_hz = 14'072'000;
        for (const WindowEntry& w : window_catalogue())
            app->desktop.window(w.id).shown = true;
        frames(2);
        for (const WindowEntry& w : window_catalogue())
            host.resize(std::string(w.name), large_window);
        frames(3);
        take_span_schedule(*app); // the spectrum's markers are drawn
        frames(2);
    }

    // The call launcher's loop keys the transmitter: the transmit meters show.
    void start_call_loop() {
        ASSERT_TRUE(host.click("keyer_window", "▶ DÉMARRER LA BOUCLE"));
        frames(3);
        ASSERT_TRUE(app->keyer.launcher.running);
    }

    std::filesystem::path folder;
    std::filesystem::path previous_folder;
    std::shared_ptr<FakeCallAudio> audio = std::make_shared<FakeCallAudio>();
    std::function<ImFont*(FontFace face, float size)> font;
    HeldLink link;
};

} // namespace kovarel
