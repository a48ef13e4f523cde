#pragma once
// What the console needs from outside: time, the station store (memories, EiBi schedule, CSV
// backups, settings table), the serial port list and its output files. The program uses the
// station's real ones; tests pass their own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comm/link_context.h"
#include "comm/network/network_link.h"
#include "comm/wsjtx_listener.h"
#include "database/qso_log_store.h"
#include "database/station_store.h"
#include "gui/app/console_clock.h"
#include "platform/audio/call_audio.h"
#include "platform/audio/sdl_network_sound.h"
#include "platform/gui/fonts/font_face.h"
#include "platform/serial_port.h"

struct ImFont; // the toolkit's font, only passed through to the views

namespace kovarel {

struct ConsoleServices {
    std::shared_ptr<ConsoleClock> clock;
    // The memories, the EiBi schedule and its download, the CSV backups and the settings
    // table. None: no memories, every setting at its default, nothing saved.
    std::shared_ptr<StationStore> store;
    // The serial ports present, in the system's order, or the enumeration's failure.
    std::function<PortListResult()> list_serial_ports;
    std::filesystem::path waterfall_history_path;
    std::ostream* resize_log = nullptr; // receives the "Resize ..." lines; none: not written

    // ---- Connection ----
    // Opens the transceiver's port (8N1, no flow control); a null port carries the reason.
    std::function<OpenResult(const std::string& name, std::uint32_t baud)> open_serial_port;
    // Opens the radio's network link: finds the password and runs the session on a thread of
    // their own; `notice` receives, from that thread, why the password will not be kept. Empty:
    // the console has no network link.
    std::function<net::NetworkLinkOpen(net::NetworkLinkRequest request,
                                       std::function<void(std::string)> notice)>
        open_network_link;
    // Starts the link worker on its own thread; false (with a LinkError queued) when it cannot.
    std::function<bool(LinkContext)> start_link_worker;
    // The CAT bridge on a second serial port, started by a worker; any failure text goes to
    // `report`, from the worker's thread. Empty: connections never have a bridge.
    std::function<PeerStarter(const std::string& port_name, std::uint32_t baud,
                              std::function<void(std::string)> report)>
        bridge_starter;
    // The network CAT server on a port of 127.0.0.1, the same way. Empty: never a server.
    std::function<PeerStarter(std::uint16_t port, std::function<void(std::string)> report)>
        network_cat_starter;
    std::ostream* error_log = nullptr; // the bar's connection error lines; none: not written
    // Plays the network link's received audio and captures its TX audio on the devices given
    // (the streams run until the sound is dropped). Empty: a network link without sound.
    std::function<NetworkSoundOpening(std::shared_ptr<MonoSoundStreams> audio,
                                      const NetworkSoundDevices& devices)>
        open_network_sound;
    // The capture devices the network's TX audio may come from, in the library's order; an
    // empty entry is a device whose name could not be read. Empty: none offered.
    std::function<std::vector<std::optional<std::string>>()> capture_devices;

    // ---- Shell windows ----
    // Seconds since 1970-01-01 00:00:00 UTC by the system clock.
    std::function<std::int64_t()> utc_seconds;
    // The process's working directory; none when it cannot be read.
    std::function<std::optional<std::string>()> working_directory;
    // Opens an address in the system's web browser.
    std::function<bool(const std::string& address)> open_in_browser;
    std::filesystem::path wiki_path; // info.txt; empty: the default text, no file
    // The atlas's font nearest to a face and size; empty or null: the current font is used.
    std::function<ImFont*(FontFace face, float size)> font;

    // ---- Call launcher ----
    // Sound output devices, players and MP3 files. None: no device, every playback fails.
    std::shared_ptr<CallAudio> audio;
    // Shows the dialog that picks one MP3 file and, later and from any thread, gives its answer
    // (none: cancelled). Empty: the upload does nothing.
    std::function<void(std::function<void(std::optional<std::string>)> answer)> choose_mp3_file;

    // ---- Station log ----
    // The log's contacts (the station file's `qso_log`). None: no log, nothing kept.
    std::shared_ptr<QsoLogStore> station_log;
    // Starts listening for the contacts WSJT-X logs; `wake` asks for a frame, from the
    // listener's thread. Empty: the console never listens.
    std::function<WsjtxListenerStart(const WsjtxListenSettings&, std::function<void()> wake)>
        start_wsjtx_listener;
};

} // namespace kovarel
