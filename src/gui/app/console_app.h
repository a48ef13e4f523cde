#pragma once
// The console's one application record: the transceiver state it shows, the link's queue ends,
// the desktop, and the state of every window. The toolkit calls `update` once per frame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_messages.h"
#include "comm/message_queue.h"
#include "gui/app/console_services.h"
#include "gui/app/desktop_state.h"
#include "gui/app/link_settings.h"
#include "gui/app/radio_status.h"
#include "gui/keyer/keyer_slot.h"
#include "gui/scope/scope_state.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

using CommandSender = MessageQueue<LinkCommand>::Sender;
using EventReceiver = MessageQueue<LinkEvent>::Receiver;

// The name the focus tracking gives the main window.
inline constexpr const char* root_window_name = "root";

inline constexpr auto hold_off = std::chrono::milliseconds(500);
inline constexpr auto frame_period = std::chrono::milliseconds(16);
inline constexpr auto frequency_send_period = std::chrono::milliseconds(50);

class ConsoleApp {
  public:
    // Construction for the station: memories.db, serial ports, waterfall_history.bin.
    ConsoleApp();
    explicit ConsoleApp(ConsoleServices services);
    ConsoleApp(const ConsoleApp&) = delete;
    ConsoleApp& operator=(const ConsoleApp&) = delete;

    // One frame: pacing, link traffic, theme, main bar, floating windows, space bar, raise.
    void update(ViewportHost& host);
    // The main window closed: disconnect, then save everything.
    void on_exit();

    // ---- Operations the windows call ----
    // The one send path: queued only while a command sender is present; never blocks.
    void send(LinkCommand command);
    // Starts the 500 ms during which reports of operator-settable values are dropped.
    void mark_operator_action();
    bool inside_hold_off() const;
    // Writes the 197 settings in one transaction, then waterfall_history.bin.
    void save_all_settings();
    // Every window back to its default place and size, the main set shown, then a save.
    void recentre_windows();
    // A snapshot of the remembered values.
    StoredSettings stored_settings() const;

    // ---- Link seams (connection control) ----
    // Puts a connection's queue ends in place: link up, transceiver not yet on.
    void attach_link(CommandSender commands, EventReceiver events);
    // PTT off when keyed, `Stop`, stop flag raised, queue ends dropped.
    void disconnect();
    // The first report after a connect: transceiver on and the whole saved state pushed.
    void come_on_line();
    // The end of a drain that took a `LinkError`.
    void handle_link_error(const std::string& text);
    // Takes every waiting report and applies it (frame step 6).
    void drain_link_reports(ViewportHost& host);
    // Applies one report by the hold-off table; returns true when the dial frequency changed.
    bool apply_report(const LinkEvent& report);

    // The space-bar rule on the current ImGui context's keyboard input: `window_active` tells
    // whether the window has the keyboard focus or the pointer over it.
    void apply_space_bar(bool window_active, ViewportHost& host);

    const ConsoleServices& services() const { return services_; }
    ConsoleInstant now() const { return services_.clock->now(); }

    // ---- Link and connection ----
    std::optional<CommandSender> command_sender;
    std::optional<EventReceiver> event_receiver;
    std::shared_ptr<std::atomic<bool>> stop_flag = std::make_shared<std::atomic<bool>>(false);
    bool link_up = false;
    bool transceiver_on = false;
    std::uint64_t reconnection_budget = 0;
    std::optional<ConsoleInstant> reconnection_deadline;
    LinkSettings link;
    std::vector<std::string> serial_ports;
    std::string message = "Prêt (memories.db actif)";

    // ---- Transceiver state and operator interaction ----
    RadioStatus radio;
    ConsoleInstant last_operator_action;
    std::uint64_t last_sent_frequency = 0;
    ConsoleInstant last_frequency_send;
    bool pointer_over_frequency_display = false;
    bool nearby_lists_stale = false; // a report moved the dial: the nearby lists need a refresh
    float knob_angle = 0.0f;
    float knob_remainder = 0.0f;

    // ---- Desktop ----
    DesktopState desktop;
    bool closing = false;            // the main window is being closed in this frame
    bool vfo_window_focused = false; // as the host reported it in the last frame

    // ---- Other subsystems ----
    ScopeState scope;
    std::vector<MemoryRecord> memories;
    KeyerSettings keyer;
    bool keyer_open = false; // the call launcher's open flag, tied to its window
    std::string wiki_text;

  private:
    ConsoleServices services_;
    std::mutex frame_clock_;
    ConsoleInstant frame_start_{};
    bool first_frame_ = true;
};

} // namespace kovarel
