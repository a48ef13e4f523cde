#pragma once
// Regular files read and written without ever blocking on something else at the path (a FIFO,
// a device): POSIX opens without waiting and checks what it opened, Windows checks the path
// first. Failures are values: the system's own text, or which rule refused the file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kovarel {

enum class FileRefusal : std::uint8_t {
    SystemError,    // `system_text` says what the system said ("Is a directory" for a folder)
    NotRegularFile, // a FIFO, a device: left alone
    TooLarge,       // over the reader's limit
};

struct FileFailure {
    FileRefusal refusal = FileRefusal::SystemError;
    std::string system_text;
};

struct FileBytes {
    std::string bytes;
    std::optional<FileFailure> failure; // the bytes mean nothing when present
};

// A regular file from its start: all of it (over `max_bytes` is TooLarge), or only its first
// `max_bytes` when `whole` is false.
FileBytes read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                            bool whole);

// Creates or truncates the regular file and writes `content`; the close is checked, as a full
// disk shows there on file systems that write late.
std::optional<FileFailure> write_regular_file(const std::filesystem::path& path,
                                              std::string_view content);

// Writes `content` to `temporary`, flushes it to the disk, renames it over `path` and makes the
// rename durable (the folder synced on POSIX, MOVEFILE_WRITE_THROUGH on Windows); the temporary
// file is removed on failure. The caller checks that `path` is absent or a regular file.
std::optional<FileFailure> replace_through_temporary(const std::filesystem::path& path,
                                                     const std::filesystem::path& temporary,
                                                     std::string_view content);

// True when nothing is at `path`, or a regular file (followed through symbolic links).
bool absent_or_regular_file(const std::filesystem::path& path);

} // namespace kovarel
