#pragma once
// Replaces the `eibi` table with a downloaded schedule in one transaction, on a connection of
// its own, so readers see either the old schedule or the whole new one.
#include <cstdint>
#include <string_view>

namespace kovarel {

enum class EibiImportStatus {
    Imported,
    OpenFailed,  // the file could not be opened
    TableLocked, // another writer kept the lock past the busy timeout
    TransactionFailed,
    CommitFailed,
};

struct EibiImportOutcome {
    EibiImportStatus status;
    std::int32_t attempted = 0; // lines that reached an insert, failed inserts included
};

// `text` is the decoded schedule (valid UTF-8).
EibiImportOutcome import_eibi_schedule(std::string_view text);

} // namespace kovarel
