/*
 * Holds the SQL that creates the contact log and its two indexes.
 */
#pragma once
// The station log's table: one row per contact, its columns named as ADIF names the fields.
namespace kovarel::sql {

// Optional texts default to '' and the frequency to 0, so readers meet no NULL. AUTOINCREMENT
// keeps the id of a deleted row from being given to a later one.
inline constexpr const char* create_qso_log_table =
    "CREATE TABLE qso_log (id INTEGER PRIMARY KEY AUTOINCREMENT, qso_date TEXT NOT NULL, "
    "time_on TEXT NOT NULL, qso_date_off TEXT NOT NULL DEFAULT '', time_off TEXT NOT NULL "
    "DEFAULT '', call TEXT NOT NULL, band TEXT NOT NULL, freq_hz INTEGER NOT NULL DEFAULT 0, "
    "mode TEXT NOT NULL, submode TEXT NOT NULL DEFAULT '', rst_sent TEXT NOT NULL DEFAULT '', "
    "rst_rcvd TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', gridsquare TEXT NOT NULL "
    "DEFAULT '', comment TEXT NOT NULL DEFAULT '', tx_pwr TEXT NOT NULL DEFAULT '', "
    "station_callsign TEXT NOT NULL DEFAULT '', my_gridsquare TEXT NOT NULL DEFAULT '', "
    "source TEXT NOT NULL DEFAULT '');";
// The collation must match that of the lookups by call, or SQLite cannot use this index for them.
inline constexpr const char* create_qso_log_call_index =
    "CREATE INDEX idx_qso_log_call ON qso_log(call COLLATE NOCASE);";
inline constexpr const char* create_qso_log_start_index =
    "CREATE INDEX idx_qso_log_start ON qso_log(qso_date, time_on);";

} // namespace kovarel::sql
