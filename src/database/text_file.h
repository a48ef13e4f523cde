#pragma once
// Whole-file reading and writing with the platform's error texts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "database/operation_result.h"

namespace kovarel {

// The file's bytes; otherwise `error` gets the system's reason (a directory is "Is a
// directory", never an exception).
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error);

// The file's bytes when they are valid UTF-8; otherwise `error` gets the reason.
std::optional<std::string> read_utf8_file(const std::filesystem::path& path, std::string& error);

// Creates or truncates the file and writes `content`.
OperationResult write_whole_file(const std::filesystem::path& path, std::string_view content);

inline constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

} // namespace kovarel
