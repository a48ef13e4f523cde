#pragma once
// What a feature (keyer, scope, station, tuning, metering) may ask of the console: the shared
// transceiver state, the link as a read-only view, the one send path and its hold-off, the
// settings saves, the clock, and the few requests that cross into another feature. Each feature
// keeps its own record besides; the console's core implements the shared part and the shell,
// which owns the features' records, the requests that cross them, so no feature needs the
// whole console.
#include <cstdint>
#include <string>

#include "comm/link_messages.h"
#include "database/station_database.h"
#include "gui/app/console_clock.h"
#include "gui/app/console_link.h"
#include "gui/app/console_services.h"
#include "gui/app/link_settings.h"
#include "gui/app/radio_status.h"

namespace kovarel {

class ConsoleActions {
  public:
    // ---- Shared state ----
    // The transceiver's state as the console shows it: the operator's edits land here first.
    virtual RadioStatus& radio_status() = 0;
    virtual const RadioStatus& radio_status() const = 0;
    virtual const LinkSettings& link_settings() const = 0;
    virtual const ConsoleLink& link_state() const = 0;
    virtual const ConsoleServices& services() const = 0;
    virtual ConsoleInstant now() const = 0;

    // ---- The link ----
    // The one send path: queued only while a command sender is present; never blocks.
    virtual void send(LinkCommand command) = 0;
    // Starts the 500 ms during which reports of operator-settable values are dropped.
    virtual void mark_operator_action() = 0;
    // True within 500 ms of the last operator action, and while the state push is still queued.
    virtual bool inside_hold_off() const = 0;

    // ---- Settings ----
    // The settings are written at the next frame.
    virtual void save_all_settings() = 0;
    // The same for an edit still going on: written at most once per save period.
    virtual void save_settings_soon() = 0;
    virtual bool settings_save_pending() const = 0;

    // ---- Requests that cross features ----
    // The dial moved: the station's nearby lists are refreshed at the next frame.
    virtual void dial_moved() = 0;
    // A tune of its own (a band, a spot, a memory): the dial goes out now through the
    // frequency throttle, even unchanged, and counts as sent there.
    virtual void send_dial_now() = 0;
    // A frequency chosen away from the VFO (spectrum, CSV line): tuned, clamped to the model's
    // range, and the station's lists follow at once.
    virtual void tune_dial(std::uint64_t hz) = 0;
    // A DX-cluster spot chosen in a list: tuned in the mode that the band plan of the
    // spectrum's region gives its frequency.
    virtual void tune_to_dx_spot(std::uint64_t hz) = 0;
    // The same spot's call: the station log's entry line takes it.
    virtual void dx_call_chosen(const std::string& call) = 0;
    // Stops the call launcher's loop when it runs (transmitter released, data mode off).
    virtual void end_call_loop() = 0;
    // A settings table was imported into the store: the values that take effect at once
    // (port, baud rate, dial frequency, TX lock) are taken from it.
    virtual void settings_imported(const SettingsMap& table) = 0;

  protected:
    ~ConsoleActions() = default;
};

} // namespace kovarel
