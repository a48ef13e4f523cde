#pragma once
// One contact of the station log, its fields named as ADIF names them (lower case here, upper
// case in a file), and the one table of its text fields that the store's columns, the ADIF
// writer and the ADIF reader all walk.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovarel {

// Where a contact came from.
inline constexpr std::string_view qso_source_wsjtx = "WSJT-X";
inline constexpr std::string_view qso_source_operator = "operator";
inline constexpr std::string_view qso_source_import = "import";

struct QsoRecord {
    std::int64_t id = 0;      // the store's row; 0 for a contact not stored yet
    std::string qso_date;     // UTC "YYYYMMDD"
    std::string time_on;      // UTC "HHMMSS"
    std::string qso_date_off; // empty when unknown
    std::string time_off;
    std::string call;
    std::string band;          // "20m"
    std::uint64_t freq_hz = 0; // 0 when unknown
    std::string mode;          // ADIF's: SSB, CW, FM, AM, FT8, MFSK, ...
    std::string submode;       // FT4 under MFSK, ...
    std::string rst_sent;
    std::string rst_rcvd;
    std::string name;
    std::string gridsquare;
    std::string comment;
    std::string tx_pwr;
    std::string station_callsign;
    std::string my_gridsquare;
    std::string source;

    bool operator==(const QsoRecord&) const = default;
};

// A text field: its column (and lower-case ADIF name) and its member.
struct QsoTextField {
    std::string_view name;
    std::string QsoRecord::*member;
};

// Every text field but the source, in the store's column order; `freq_hz` sits after `band`.
inline constexpr std::array<QsoTextField, 17> qso_text_fields{{
    {"qso_date", &QsoRecord::qso_date},
    {"time_on", &QsoRecord::time_on},
    {"qso_date_off", &QsoRecord::qso_date_off},
    {"time_off", &QsoRecord::time_off},
    {"call", &QsoRecord::call},
    {"band", &QsoRecord::band},
    {"mode", &QsoRecord::mode},
    {"submode", &QsoRecord::submode},
    {"rst_sent", &QsoRecord::rst_sent},
    {"rst_rcvd", &QsoRecord::rst_rcvd},
    {"name", &QsoRecord::name},
    {"gridsquare", &QsoRecord::gridsquare},
    {"comment", &QsoRecord::comment},
    {"tx_pwr", &QsoRecord::tx_pwr},
    {"station_callsign", &QsoRecord::station_callsign},
    {"my_gridsquare", &QsoRecord::my_gridsquare},
    {"source", &QsoRecord::source},
}};

// Seconds since 1970-01-01 UTC of the contact's start; none when its date or time is not
// ADIF's digits (a time may be "HHMM").
std::optional<std::int64_t> qso_start_seconds(const QsoRecord& qso);

// The same station on the same band and mode (mode and submode) within two minutes: one
// contact, whichever way it arrived.
bool same_contact(const QsoRecord& a, const QsoRecord& b);

// What a contact needs to be kept: a call, ADIF's date and time, a band and a mode.
bool qso_is_complete(const QsoRecord& qso);

} // namespace kovarel
