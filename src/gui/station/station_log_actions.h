#pragma once
// The station log's rules, callable without a window: the listener following the operator's
// choice, WSJT-X's contacts turned into the log's, "Enregistrer" on the entry line, the edit
// form, the ADIF files, the worked-before marks kept current, and the status line.
#include <cstdint>
#include <optional>
#include <string>

#include "comm/wsjtx_datagram.h"
#include "database/qso_record.h"
#include "gui/app/radio_status.h"
#include "gui/station/station_log_state.h"

namespace kovarel {

class ConsoleActions;
class ViewportHost;

// Once per frame: the listener follows the choice, WSJT-X's contacts are written, and the rows
// and marks are read again when the log changed.
void step_station_log(StationLog& log, ConsoleActions& console, ViewportHost& host);

// Starts, stops or restarts the listener when the choice differs from what it runs with (and
// a restart was asked). The console without a listener service never listens.
void follow_wsjtx_choice(StationLog& log, const ConsoleActions& console);
// Writes the contacts the listener brought, each once; true when the log changed.
bool take_wsjtx_contacts(StationLog& log, const ConsoleActions& console);

// The contact of WSJT-X's "QSO Logged" message, its mode as ADIF names it.
QsoRecord qso_from_wsjtx(const WsjtxLoggedQso& logged);
// The contact of its "Logged ADIF" message; none when the record is not a complete contact.
std::optional<QsoRecord> qso_from_logged_adif(const WsjtxLoggedAdif& logged);

// What "Enregistrer" logs: the line's fields, the UTC time now, and the radio's frequency, band
// and mode (SSB for USB and LSB; `digital_mode` while the data mode is on). An empty report
// takes the mode's default.
QsoRecord qso_from_entry(const QsoEntryLine& entry, const RadioStatus& radio,
                         std::string_view digital_mode, std::int64_t utc_seconds);
// The reports the entry line starts from for the radio's current mode.
std::string default_entry_report(const RadioStatus& radio, std::string_view digital_mode);

// "Enregistrer": writes the entry line's contact and clears the line (a call is needed).
void log_entry(StationLog& log, ConsoleActions& console);
// The edit form's row written back, or a row deleted.
void save_edited_row(StationLog& log, ConsoleActions& console);
void delete_row(StationLog& log, ConsoleActions& console, std::int64_t id);
// The ADIF files named in the window.
void export_station_log(StationLog& log, ConsoleActions& console);
void import_station_log(StationLog& log, ConsoleActions& console);

// Reads the rows (newest first, the search applied) and the worked-before marks again.
void refresh_station_log(StationLog& log, const ConsoleActions& console);

// The listener's line under the rows: where it listens and what it counted, or why it does not.
std::string wsjtx_status_line(const StationLog& log);

// "YYYYMMDD" and "HHMMSS" of a UTC second.
std::string adif_date(std::int64_t utc_seconds);
std::string adif_time(std::int64_t utc_seconds);

} // namespace kovarel
