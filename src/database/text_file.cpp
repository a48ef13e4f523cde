#include "database/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "database/unicode_text.h"

namespace kovarel {

namespace {

// The C library keeps the reason of the failed open, read or write in errno.
std::string last_system_error() {
    return std::strerror(errno);
}

} // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error) {
    // libstdc++ opens a directory, then its first read throws: refuse it before opening.
    std::error_code status_error;
    if (std::filesystem::is_directory(path, status_error)) {
        error = std::strerror(EISDIR);
        return std::nullopt;
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = last_system_error();
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& failure) {
        // Any other failed read (an I/O error of the device) throws the same way.
        error = failure.code().message();
        return std::nullopt;
    }
    if (file.bad()) {
        error = last_system_error();
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> read_utf8_file(const std::filesystem::path& path, std::string& error) {
    std::optional<std::string> bytes = read_whole_file(path, error);
    if (!bytes) return std::nullopt;
    if (!is_valid_utf8(*bytes)) {
        error = kNotUtf8;
        return std::nullopt;
    }
    return bytes;
}

OperationResult write_whole_file(const std::filesystem::path& path, std::string_view content) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return OperationResult::failure(last_system_error());
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes; a full disk shows up here.
    file.close();
    if (!file) return OperationResult::failure(last_system_error());
    return OperationResult::success();
}

} // namespace kovarel
