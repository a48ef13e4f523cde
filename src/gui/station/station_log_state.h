#pragma once
// What the station log keeps between frames: the operator's choices for WSJT-X's datagrams,
// the running listener and what it counted, the rows shown and their search, the entry line,
// the row being edited, the ADIF files' names and the status line, and the calls worked for
// the spots' marks.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "comm/wsjtx_listener.h"
#include "database/qso_record.h"
#include "gui/station/worked_before.h"

namespace kovarel {

// The log's remembered choices.
struct StationLogChoice {
    bool wsjtx_enabled = true;
    std::uint16_t wsjtx_port = wsjtx_default_port;
    std::string wsjtx_group; // empty: unicast on 127.0.0.1
    // The digital mode the operator last picked for a contact made in the radio's data mode.
    std::string digital_mode = "FT8";

    bool operator==(const StationLogChoice&) const = default;
};

// The line a contact is typed on; "Enregistrer" adds the radio's frequency, band and mode and
// the time.
struct QsoEntryLine {
    std::string call; // filled by a click on a DX spot as well
    std::string rst_sent;
    std::string rst_rcvd;
    std::string name;
    std::string comment;
};

// How many rows the window lists at most, newest first.
inline constexpr std::size_t station_log_rows_shown = 200;

struct StationLog {
    StationLogChoice choice;

    // The listener as started, and the settings it was started with; none while off or when
    // it could not start (`listener_error` says why).
    std::unique_ptr<WsjtxListener> listener;
    std::optional<WsjtxListenSettings> listening;
    std::string listener_error;
    // The settings are taken again (a field left after an edit, the switch).
    bool restart_asked = true;
    // The listener's counts of datagrams it refused and contacts it had no room for, kept
    // across its restarts.
    std::uint64_t refused_before = 0;
    std::uint64_t dropped_before = 0;
    std::uint64_t wsjtx_logged = 0;     // contacts from WSJT-X written
    std::uint64_t wsjtx_duplicates = 0; // contacts from WSJT-X the log already held

    std::vector<QsoRecord> rows; // newest first, as the store last gave them
    std::string search;          // part of a call
    bool rows_stale = true;
    WorkedBefore worked;

    QsoEntryLine entry;
    std::optional<QsoRecord> editing; // the row the edit form rewrites

    std::string export_file = "journal.adi";
    std::string import_file = "journal.adi";
    std::string export_from; // "YYYYMMDD"; both empty: every contact
    std::string export_to;
    std::string status = "En attente...";

    std::function<void()> redraw; // the toolkit's redraw request, for the listener's thread
};

} // namespace kovarel
