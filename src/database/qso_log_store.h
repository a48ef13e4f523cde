#pragma once
// The station log in the station file (`qso_log`): contacts added (once each, by the two-minute
// rule), edited, deleted, listed newest first, and taken out and in as ADIF files. Like the
// rest of the station store it keeps no connection: each call opens the file, runs the log's
// migration when the file has not had it, does its work and closes it. Called on the GUI
// thread; reads turn failures into empty results, writes return SQLite's or the file's text.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/adif_format.h"
#include "database/operation_result.h"
#include "database/qso_record.h"

namespace kovarel {

// A call worked, on a band in a mode (mode and submode as one: "MFSK/FT4").
struct WorkedContact {
    std::string call; // upper case
    std::string band;
    std::string mode;
    bool operator==(const WorkedContact&) const = default;
};

struct QsoAddResult {
    OperationResult result;
    bool duplicate = false; // already in the log: nothing written
    std::int64_t id = 0;    // the new row, when one was written
};

struct AdifImportResult {
    OperationResult result; // a failure has written nothing
    std::size_t added = 0;
    std::size_t duplicates = 0; // already in the log, or twice in the file
    std::size_t incomplete = 0; // records without call, date, time, band or mode
};

// An inclusive range of UTC dates, "YYYYMMDD"; none: every contact.
struct QsoDateRange {
    std::string first;
    std::string last;
};

class QsoLogStore {
  public:
    explicit QsoLogStore(std::filesystem::path database) : database_(std::move(database)) {}

    // Writes the contact unless the log holds the same one (`same_contact`).
    QsoAddResult add_unless_logged(const QsoRecord& qso) const;
    // The same for several at once, in one transaction (a burst from WSJT-X costs one commit);
    // one result per contact, in their order. A failure writes none of them.
    std::vector<QsoAddResult> add_all_unless_logged(std::span<const QsoRecord> contacts) const;
    // Rewrites the row `qso.id` with every field of `qso`.
    OperationResult update(const QsoRecord& qso) const;
    OperationResult remove(std::int64_t id) const;

    // Newest first: at most `limit` contacts whose call contains `call_part` (any case).
    std::vector<QsoRecord> newest_first(std::string_view call_part, std::size_t limit) const;
    // Every contact in the range (every one without), oldest first.
    std::vector<QsoRecord> oldest_first(const std::optional<QsoDateRange>& range) const;
    // Every distinct call, band and mode in the log.
    std::vector<WorkedContact> worked() const;

    // Writes the contacts in the range to `file` (a regular file or nothing there).
    OperationResult export_adif(const std::filesystem::path& file,
                                const std::optional<QsoDateRange>& range,
                                const AdifHeader& header) const;
    // Adds a file's contacts, skipping those the log holds; a file that is not ADIF, over
    // 64 MiB or not a regular file writes nothing and says why ("Erreur : …").
    AdifImportResult import_adif(const std::filesystem::path& file) const;

  private:
    std::filesystem::path database_;
};

// "MFSK/FT4", or the mode alone when it has no submode.
std::string worked_mode(const QsoRecord& qso);

} // namespace kovarel
