#pragma once
// ADIF 3 text, the format every logger and award service reads: the station log's contacts
// written as one file (a header, then one record per contact, field names upper case, each
// length counted in bytes of UTF-8) and read back from the files other programs write (names
// in any case, fields this log does not keep, the header's end tag missing).
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/qso_record.h"

namespace kovarel {

inline constexpr std::string_view adif_version = "3.1.4";
inline constexpr std::string_view adif_program_id = "Kovarel";

struct AdifHeader {
    std::string program_version;   // "16.0.10"
    std::string created_timestamp; // UTC "YYYYMMDD HHMMSS"
};

// The header, then every contact in the order given. Empty fields are left out; the source is
// this log's own and is not written.
std::string write_adif(std::span<const QsoRecord> contacts, const AdifHeader& header);

struct AdifReading {
    // The complete records (call, date, time, band or frequency, mode), their source left
    // empty; a band missing is taken from the frequency.
    std::vector<QsoRecord> contacts;
    std::size_t incomplete = 0; // records that lack one of those, not taken
    // Set when the text is not ADIF (no record's end anywhere, a field cut by the end of the
    // text): the contacts mean nothing then. In French, for the window.
    std::optional<std::string> error;
};

AdifReading read_adif(std::string_view text);

// ADIF's FREQ, megahertz: "14.074" for 14 074 000 Hz.
std::string adif_frequency(std::uint64_t hz);
// The hertz of a FREQ value; none when it is not a decimal number of megahertz.
std::optional<std::uint64_t> hz_from_adif_frequency(std::string_view megahertz);

} // namespace kovarel
