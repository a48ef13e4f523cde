#include "main/station_services.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "comm/cat_bridge.h"
#include "comm/link_worker.h"
#include "comm/network/network_link.h"
#include "comm/network_cat_server.h"
#include "comm/wsjtx_listener.h"
#include "database/qso_log_store.h"
#include "database/sqlite_station_store.h"
#include "gui/app/wiki_text.h"
#include "gui/scope/waterfall_history.h"
#include "platform/audio/sdl_call_audio.h"
#include "platform/desktop_services.h"
#include "platform/file_dialog.h"
#include "platform/serial_port.h"

namespace kovarel {

namespace {
// The EiBi server; KOVAREL_EIBI_SERVER (scheme and host) points the download elsewhere, as the
// end-to-end tests do with their local server.
EibiDownloadSource eibi_download_source() {
    EibiDownloadSource source;
    if (const char* server = std::getenv("KOVAREL_EIBI_SERVER"); server && *server)
        source.server = server;
    return source;
}
} // namespace

ConsoleServices station_services() {
    ConsoleServices services;
    services.clock = steady_console_clock();
    services.store = std::make_shared<SqliteStationStore>(eibi_download_source());
    services.list_serial_ports = [] { return list_serial_ports(); };
    services.waterfall_history_path = waterfall_history_file;
    services.resize_log = &std::cout;

    services.open_serial_port = [](const std::string& name, std::uint32_t baud) {
        return open_serial_port(name, baud);
    };
    // The passwords of this run, and the system's store behind them (reached only from the
    // network link's own threads).
    auto passwords = std::make_shared<net::SharedPasswordKeeper>(open_system_credential_store());
    services.open_network_link = [passwords](net::NetworkLinkRequest request,
                                             std::function<void(std::string)> notice) {
        return net::open_network_link(std::move(request), passwords, std::move(notice));
    };
    services.start_link_worker = [](LinkContext context) {
        return start_link_worker(std::move(context));
    };
    services.bridge_starter = [](const std::string& port_name, std::uint32_t baud,
                                 std::function<void(std::string)> report) {
        return cat_bridge_starter(port_name, baud, std::move(report));
    };
    services.network_cat_starter = [](std::uint16_t port, std::function<void(std::string)> report) {
        return network_cat_starter(port, std::move(report));
    };
    services.error_log = &std::cerr;
    services.open_network_sound = [](std::shared_ptr<MonoSoundStreams> audio,
                                     const NetworkSoundDevices& devices) {
        return open_network_sound(std::move(audio), devices);
    };
    services.capture_devices = [] { return capture_device_names(); };

    services.utc_seconds = [] {
        const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    };
    services.working_directory = []() -> std::optional<std::string> {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (error) return std::nullopt;
        const std::u8string text = here.u8string();
        if (text.empty()) return std::nullopt;
        return std::string(text.begin(), text.end());
    };
    services.open_in_browser = [](const std::string& address) { return open_in_browser(address); };
    services.wiki_path = wiki_file_name;

    services.audio = sdl_call_audio();
    services.choose_mp3_file = [](std::function<void(std::optional<std::string>)> answer) {
        // The dialog blocks until the operator answers; the frames go on meanwhile.
        std::thread([answer = std::move(answer)] {
            answer(choose_file_to_open("Audio MP3", "mp3"));
        }).detach();
    };

    services.station_log = std::make_shared<QsoLogStore>(station_database_file);
    services.start_wsjtx_listener = &WsjtxListener::start;
    return services;
}

} // namespace kovarel
