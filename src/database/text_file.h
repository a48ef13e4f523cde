#pragma once
// Whole-file reading and writing with the platform's error texts. Only regular files are read
// or written: a FIFO or a device at a typed path would block the GUI thread or never end.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/operation_result.h"
#include "platform/regular_file.h" // absent_or_regular_file

namespace kovarel {

// The largest file read whole, like the EiBi download's body.
inline constexpr std::uintmax_t max_read_file_bytes = std::uintmax_t{64} << 20;

// The file's bytes; otherwise `error` gets the reason (a directory is "Is a directory", never an
// exception; anything but a regular file is `not_regular_file_error`, a file over `max_bytes` is
// `file_too_large_error`). Opening never blocks: a FIFO is refused, not waited on.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes = max_read_file_bytes);

// The file's bytes when they are valid UTF-8; otherwise `error` gets the reason.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path, std::string& error);

// Creates or truncates the regular file and writes `content`. Something else at the path (a
// FIFO, a device) is refused and left alone.
OperationResult write_whole_file(const std::filesystem::path& path, std::string_view content);

// At most `max_bytes` from the start of a regular file (the rest is left unread); otherwise
// `error` gets the reason, as for `read_whole_file`.
std::optional<std::string> read_file_start(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes);

// Replaces the regular file at `path` (or creates it) with `content` so that a crash or a power
// cut at any moment leaves the old file or the new one, whole: the bytes go to `path`.tmp,
// which is flushed to the disk, then renamed over `path`, and the rename itself made durable
// (the folder synced on POSIX, MOVEFILE_WRITE_THROUGH on Windows). Something else than a
// regular file at `path` is refused and left alone.
OperationResult replace_file_durably(const std::filesystem::path& path, std::string_view content);

inline constexpr const char* not_utf8_error = "stream did not contain valid UTF-8";
inline constexpr const char* not_regular_file_error = "ce n'est pas un fichier ordinaire";
inline constexpr const char* file_too_large_error = "fichier trop gros (plus de 64 Mio)";

} // namespace kovarel
