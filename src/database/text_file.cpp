/*
 * Wraps the platform's regular-file calls, turning their failures into the texts shown to the
 * user. Reads share `read_file` and hand the text back through `error`; writes pass through
 * `result_of` and return it in an `OperationResult`.
 */
#include "database/text_file.h"

#include "platform/regular_file.h"
#include "support/unicode_text.h"

namespace kovarel {

namespace {

// The default limit has its own fixed wording; another one is spelled out in bytes, so 1000 gives
// "plus de 1000 octets".
std::string too_large_text(std::uintmax_t max_bytes) {
    if (max_bytes == max_read_file_bytes) return file_too_large_error;
    return "fichier trop gros (plus de " + std::to_string(max_bytes) + " octets)";
}

// The text the windows show for a failure.
std::string failure_text(const FileFailure& failure, std::uintmax_t max_bytes) {
    switch (failure.refusal) {
    case FileRefusal::NotRegularFile:
        return not_regular_file_error;
    case FileRefusal::TooLarge:
        return too_large_text(max_bytes);
    // Leaves the switch for the system's own message, the one case without a fixed text here.
    case FileRefusal::SystemError:
        break;
    }
    return failure.system_text;
}

OperationResult result_of(const std::optional<FileFailure>& failure) {
    if (failure) return OperationResult::failure(failure_text(*failure, max_read_file_bytes));
    return OperationResult::success();
}

// `whole` separates the two public readers: true refuses a file over `max_bytes`, false stops
// reading there. `error` is written only on failure.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string& error,
                                     std::uintmax_t max_bytes, bool whole) {
    FileBytes read = read_regular_file(path, max_bytes, whole);
    if (read.failure) {
        error = failure_text(*read.failure, max_bytes);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

} // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes) {
    return read_file(path, error, max_bytes, true);
}

std::optional<std::string> read_file_start(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes) {
    return read_file(path, error, max_bytes, false);
}

std::optional<std::string> read_utf8_file(const std::filesystem::path& path, std::string& error) {
    std::optional<std::string> bytes = read_whole_file(path, error);
    if (!bytes) return std::nullopt;
    if (!is_valid_utf8(*bytes)) {
        error = not_utf8_error;
        return std::nullopt;
    }
    return bytes;
}

OperationResult write_whole_file(const std::filesystem::path& path, std::string_view content) {
    return result_of(write_regular_file(path, content));
}

OperationResult replace_file_durably(const std::filesystem::path& path, std::string_view content) {
    // Checked first because a rename would otherwise put the new file in place of whatever stands
    // at `path`.
    if (!absent_or_regular_file(path)) return OperationResult::failure(not_regular_file_error);
    std::filesystem::path temporary = path;
    // `+=` extends the name without adding a folder level: "a.csv" becomes "a.csv.tmp" beside it,
    // which keeps the rename within one folder.
    temporary += ".tmp";
    return result_of(replace_through_temporary(path, temporary, content));
}

} // namespace kovarel
