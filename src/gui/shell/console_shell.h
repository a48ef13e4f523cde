#pragma once
// The console as the program runs it: the core record plus every feature's record, and the
// frame's conductor that calls each feature's step in order, handing it its own record and the
// console's actions. The requests that cross features are answered here. The toolkit calls
// `update` once per frame.
#include <vector>

#include "gui/app/console_app.h"
#include "gui/cw_keyer/cw_keyer_state.h"
#include "gui/keyer/keyer_state.h"
#include "gui/scope/scope_state.h"
#include "gui/shell/network_audio_rows.h"
#include "gui/shell/network_link_rows.h"
#include "gui/shell/settings_model.h"
#include "gui/shell/space_bar.h"
#include "gui/station/dx_cluster_link.h"
#include "gui/station/station_log_state.h"
#include "gui/station/station_state.h"
#include "gui/tuning/tuning_state.h"

namespace kovarel {

class ConsoleShell final : public ConsoleApp {
  public:
    explicit ConsoleShell(ConsoleServices services);

    // One frame: the steps and the drawing, in order.
    void update(ViewportHost& host);
    // The main window closed: the cluster stopped, the core's exit, then the waterfall's
    // history written.
    void on_exit() override;

    // ---- Requests that cross features ----
    void dial_moved() override { station.nearby_lists_stale = true; }
    void send_dial_now() override;
    void tune_dial(std::uint64_t hz) override;
    void tune_to_dx_spot(std::uint64_t hz) override;
    void dx_call_chosen(const std::string& call) override;
    void end_call_loop() override;
    void correspondent_chosen(std::string_view text) override;
    void station_call_changed() override;
    void settings_imported(const SettingsMap& table) override;

    // A snapshot of the remembered values.
    StoredSettings stored_settings() const;

    // ---- The keyboard ----
    // The space-bar rule on this frame's key edges of one window: `window_active` tells whether
    // the window has the keyboard focus or the pointer over it.
    void apply_space_bar(const SpaceBarKeys& keys, SpaceBarWindow window, bool window_active,
                         ViewportHost& host);
    // At the end of the frame: a push-to-talk hold whose window read no keys this frame (closed
    // or hidden) releases the transmitter.
    void release_space_bar_left_behind(ViewportHost& host);

    // ---- The features' records ----
    TuningState tuning; // the VFO's frequency throttle and knob
    ScopeState scope;
    StationState
        station; // the memories, the bands/memories/EiBi panel, the manager, the CSV window
    DxClusterLink cluster;  // the DX-cluster client and its spots
    KeyerState keyer;       // the call launcher's slots and loop
    StationLog station_log; // the contacts, WSJT-X's listener and the entry line
    CwKeyerState cw_keyer;  // the radio keyer's macros, text line and sending
    // The call launcher's open flag is its window's shown flag: the menu, the close button,
    // "Recentrer 🚨" and the restored settings all move both at once.
    bool& keyer_open = desktop.window(WindowId::Keyer).shown;
    SpaceBarHold space_bar_hold;
    PasswordField password_field; // the configuration window's, while the operator types
    NetworkAudioRowsState network_audio_rows;
    ConfigPage config_page = ConfigPage::Link;

  protected:
    void scope_line_arrived(std::vector<std::uint8_t> points) override;
    void frequency_reported(std::uint64_t hz) override { tuning.last_sent_frequency = hz; }
    void link_restarted() override { tuning.frequency_set_mark.reset(); }
    std::vector<SettingPair> settings_to_save() const override;
};

} // namespace kovarel
