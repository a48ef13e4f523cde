#pragma once
// The console's core record: the transceiver state it shows, the link's queue ends, the
// desktop and the services, and the `ConsoleActions` every feature is handed. The features'
// own records and the frame's order belong to the shell (`gui/shell/console_shell.h`), which
// answers the requests that cross features and the few hooks below.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_context.h"
#include "comm/link_messages.h"
#include "gui/app/console_actions.h"
#include "gui/app/console_link.h"
#include "gui/app/console_services.h"
#include "gui/app/desktop_state.h"
#include "gui/app/link_settings.h"
#include "gui/app/radio_status.h"
#include "gui/app/window_look.h"
#include "platform/gui/viewport_host.h"
#include "support/message_queue.h"

namespace kovarel {

// The name the focus tracking gives the main window.
inline constexpr const char* root_window_name = "root";

inline constexpr auto hold_off = std::chrono::milliseconds(500);
inline constexpr auto frame_period = std::chrono::milliseconds(16);
// Settings writes while an edit goes on, and retries of a save that found the store busy.
inline constexpr auto settings_save_period = std::chrono::seconds(1);
// How long the exit waits for the link worker to release the transmitter and end.
inline constexpr auto worker_exit_wait = std::chrono::milliseconds(1000);

class ConsoleApp : public ConsoleActions {
  public:
    explicit ConsoleApp(ConsoleServices services);
    ConsoleApp(const ConsoleApp&) = delete;
    ConsoleApp& operator=(const ConsoleApp&) = delete;

    // The main window closed: disconnect, then save everything.
    virtual void on_exit();

    // ---- What the features ask of the console ----
    RadioStatus& radio_status() override { return radio; }
    const RadioStatus& radio_status() const override { return radio; }
    const LinkSettings& link_settings() const override { return link; }
    const ConsoleLink& link_state() const override { return connection; }
    const ConsoleServices& services() const override { return services_; }
    ConsoleInstant now() const override { return services_.clock->now(); }
    // The one send path: queued only while a command sender is present; never blocks.
    void send(LinkCommand command) override;
    // Starts the 500 ms during which reports of operator-settable values are dropped.
    void mark_operator_action() override;
    // True within 500 ms of the last operator action, and while the state push is still queued.
    bool inside_hold_off() const override;
    // Asks for the settings to be written (the 200 in one transaction) at the next frame. The
    // history of the waterfall is not part of it: it is written at exit only.
    void save_all_settings() override;
    // The same for an edit still going on (a slider being dragged): written at most once per
    // `settings_save_period`; the edit's end asks with `save_all_settings`.
    void save_settings_soon() override;
    bool settings_save_pending() const override { return settings_save_due_.has_value(); }
    // The frame's step: writes the settings asked for, without waiting on another writer of
    // the store (an EiBi import, another program) for more than a part of a frame. A save that
    // finds the store busy, or fails, stays pending and is tried again a period later.
    void save_settings_when_due(ViewportHost& host);
    // Every window back to its default place and size, the main set shown, then a save.
    void recentre_windows();
    // The port a first start offers: the first one listed, else the platform's usual name.
    std::string default_port_name() const;

    // ---- Connection control ----
    // Opens the port and starts a worker with fresh queues (and the bridge when one is named);
    // link up, transceiver not yet on, configuration window closed, pending reconnection
    // dropped. The failure: "Erreur d'ouverture: " and the reason; the link stays down.
    std::optional<std::string> connect(ViewportHost& host);
    // " Connecter le Transceiver ": connect; a failure is one "Erreur : " line on the error log.
    void connect_from_bar(ViewportHost& host);
    // "Allumer": two automatic reconnections allowed, connect when down, then `SetPower` on.
    void power_on(ViewportHost& host);
    // "Éteindre": `SetPower` off, 300 ms for it to leave, disconnect.
    void power_off();
    // " Déconnecter ": disconnect, and no automatic reconnection pending.
    void disconnect_from_bar();
    // When the deadline has passed, connect again; until then look every 100 ms.
    void run_reconnection_timer(ViewportHost& host);
    // Failure texts of the bridge and the network CAT server, handed over from the worker's
    // thread, become the message.
    void take_bridge_notices();

    // Puts a connection's queue ends in place: link up, transceiver not yet on. Without a stop
    // flag the connection gets a new one.
    void attach_link(CommandSender commands, EventReceiver events, StopFlag stop = nullptr);
    // PTT off when keyed, `Stop`, stop flag raised, queue ends dropped; not transmitting.
    void disconnect();
    // The first report after a connect: transceiver on and the whole saved state pushed.
    void come_on_line();
    // Once the worker has taken the push's last command, the push counts as an operator action
    // made now: reports answered while it was being written are dropped for 500 ms more.
    void follow_state_push();
    // The end of a drain that took a `LinkError`: over USB, and for a network link not
    // reached, the reconnection budget decides; a lost network is given two connects; a
    // refused password, a radio held
    // by another client and a missing password are never retried; a radio still holding an
    // earlier session is tried again once it has said when.
    void handle_link_error(const std::string& text);
    // Takes every waiting report and applies it.
    void drain_link_reports(ViewportHost& host);
    // Applies one report by the hold-off table; returns true when the dial frequency changed.
    bool apply_report(const LinkEvent& report);

    // ---- Frame steps ----
    // At most one frame per 16 ms: sleeps the rest of the period since the last frame began.
    // The caller holds the frame clock to the end of the frame.
    void pace_frame();
    // The main window's close request and focus, as the host reports them this frame.
    void follow_root_window(const ViewportState& root);
    // A click on the main bar brings every shown window to the front, then the bar itself.
    void raise_on_bar_focus(ViewportHost& host);
    // This frame's focus name becomes the previous one.
    void remember_focus();
    // What the desktop gives a window's drawing: the theme and the window's focus.
    WindowLook window_look(WindowId id) const;

    // ---- Shell windows ----
    // Enumerates the serial ports again: a good enumeration replaces the list, even with none;
    // a failed one keeps it.
    void refresh_serial_ports();
    // The model list: a different model also takes its baud rate.
    void choose_model(std::uint8_t index);
    // Opens a tutorial file of the working directory in the browser; false when nothing opened.
    bool open_tutorial(const std::string& file_name);
    // info.txt at start: created with the default text when missing, left alone when not UTF-8.
    void load_wiki_at_start();
    // "Recharger info.txt": the file's text when it can be read, else the text stays.
    void reload_wiki_text();

    // ---- Link and connection ----
    ConsoleLink connection;
    LinkSettings link;
    std::string message = "Prêt (memories.db actif)";

    // ---- Transceiver state and operator interaction ----
    RadioStatus radio;
    ConsoleInstant last_operator_action;

    // ---- Desktop ----
    DesktopState desktop;
    bool closing = false; // the main window is being closed in this frame
    // Each window's focus as the host reported it in the last frame the window was shown.
    std::array<bool, window_count> window_focus{};
    // What the windows must show anew in this frame: everything, or, in a frame brought by
    // streamed reports and input to floating windows alone, what those reports changed
    // (`StreamedReports` bits) and the windows with input. `everything_next`: the next frame
    // builds every window (input changed what windows kept earlier in this frame show).
    struct FrameReach {
        bool everything = true;
        std::uint8_t streams = streams_none;
        bool everything_next = false;
    };
    FrameReach frame_reach;

    std::string wiki_text;

  protected:
    // ---- What the shell does for the features ----
    // A line of the spectrum arrived from the radio.
    virtual void scope_line_arrived(std::vector<std::uint8_t> points) = 0;
    // The radio reports the dial it shows: the frequency throttle counts it as sent, so only
    // the console's own tuning goes out.
    virtual void frequency_reported(std::uint64_t hz) = 0;
    // A connection began or ended: nothing sent on the old one is awaited any more.
    virtual void link_restarted() = 0;
    // Every remembered value as (key, text) pairs, in the order they are written.
    virtual std::vector<SettingPair> settings_to_save() const = 0;

    // Held by the frame from its start to its end.
    std::mutex frame_clock_;

  private:
    OpenResult open_radio_port(const std::function<void(std::string)>& report);
    // The network link's audio for the next connection, in the formats chosen.
    std::shared_ptr<net::NetworkAudio> prepare_network_audio();
    // Its sound devices, opened once the link is up; what fails is said on the link's line.
    void open_network_sound();
    ConsoleServices services_;
    MessageQueue<std::string>::Sender bridge_notice_sender_;
    MessageQueue<std::string>::Receiver bridge_notices_;
    ConsoleInstant frame_start_{};
    std::optional<ConsoleInstant> settings_save_due_;
    std::optional<ConsoleInstant> last_settings_attempt_;
};

} // namespace kovarel
