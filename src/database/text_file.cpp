#include "database/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "database/unicode_text.h"

namespace kovarel {

namespace {

// The C library keeps the reason of the failed open, read or write in errno.
std::string last_system_error() {
    return std::strerror(errno);
}

std::string too_large_text(std::uintmax_t max_bytes) {
    if (max_bytes == kMaxReadFileBytes) return kFileTooLarge;
    return "fichier trop gros (plus de " + std::to_string(max_bytes) + " octets)";
}

#ifndef _WIN32
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Opening with O_NONBLOCK returns at once for a FIFO without a peer; fstat then tells what the
// path really is before a single byte is read or written.
std::optional<std::string> check_regular(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return last_system_error();
    if (S_ISDIR(status.st_mode)) return std::string(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return std::string(kNotRegularFile);
    return std::nullopt;
}
#endif

} // namespace

bool absent_or_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return status.type() == std::filesystem::file_type::not_found ||
           status.type() == std::filesystem::file_type::regular;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& error,
                                           std::uintmax_t max_bytes) {
#ifndef _WIN32
    errno = 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        error = last_system_error();
        return std::nullopt;
    }
    if (auto refused = check_regular(file.get())) {
        error = *refused;
        return std::nullopt;
    }
    struct stat status {};
    (void)::fstat(file.get(), &status);
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        error = too_large_text(max_bytes);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) continue;
            error = last_system_error();
            return std::nullopt;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
            error = too_large_text(max_bytes);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
#else
    // Windows has no FIFO at a file path; devices and folders are not regular files.
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    if (status.type() == std::filesystem::file_type::directory) {
        error = std::strerror(EISDIR);
        return std::nullopt;
    }
    if (status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::regular) {
        error = kNotRegularFile;
        return std::nullopt;
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = last_system_error();
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, status_error);
    if (!status_error && size > max_bytes) {
        error = too_large_text(max_bytes);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(file.gcount()) > max_bytes) {
            error = too_large_text(max_bytes);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        error = last_system_error();
        return std::nullopt;
    }
    return bytes;
#endif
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
#ifndef _WIN32
    errno = 0;
    // No O_TRUNC yet: whatever is at the path is checked before anything of it changes.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        // A FIFO without a reader answers ENXIO: it is not a file to write over.
        if (errno == ENXIO) return OperationResult::failure(kNotRegularFile);
        return OperationResult::failure(last_system_error());
    }
    if (auto refused = check_regular(file.get())) return OperationResult::failure(*refused);
    if (::ftruncate(file.get(), 0) != 0) return OperationResult::failure(last_system_error());
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t put = ::write(file.get(), content.data() + written, content.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return OperationResult::failure(last_system_error());
        }
        written += static_cast<std::size_t>(put);
    }
    // Closing reports a full disk on file systems that write late.
    if (!file.close()) return OperationResult::failure(last_system_error());
    return OperationResult::success();
#else
    if (!absent_or_regular_file(path)) return OperationResult::failure(kNotRegularFile);
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return OperationResult::failure(last_system_error());
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes; a full disk shows up here.
    file.close();
    if (!file) return OperationResult::failure(last_system_error());
    return OperationResult::success();
#endif
}

} // namespace kovarel
