#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kovarel {

namespace {

// The C library keeps the reason of the failed open, read or write in errno.
FileFailure system_failure() {
    return {FileRefusal::SystemError, std::strerror(errno)};
}

FileFailure refusal(FileRefusal refusal) {
    return {refusal, {}};
}

FileBytes failed(FileFailure failure) {
    return {{}, std::move(failure)};
}

#ifdef _WIN32
FileFailure windows_failure() {
    return {FileRefusal::SystemError,
            std::system_category().message(static_cast<int>(::GetLastError()))};
}
#endif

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
std::optional<FileFailure> check_regular(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return system_failure();
    if (S_ISDIR(status.st_mode))
        return FileFailure{FileRefusal::SystemError, std::strerror(EISDIR)};
    if (!S_ISREG(status.st_mode)) return refusal(FileRefusal::NotRegularFile);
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

FileBytes read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                            bool whole) {
#ifndef _WIN32
    errno = 0;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        return failed(system_failure());
    }
    if (auto refused = check_regular(file.get())) {
        return failed(*refused);
    }
    struct stat status {};
    (void)::fstat(file.get(), &status); // it just answered check_regular on the same file
    if (whole && static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        return failed(refusal(FileRefusal::TooLarge));
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(
        std::min<std::uintmax_t>(static_cast<std::uintmax_t>(status.st_size), max_bytes)));
    char buffer[65536];
    while (bytes.size() < max_bytes || whole) {
        const std::size_t want = whole ? sizeof(buffer)
                                       : static_cast<std::size_t>(std::min<std::uintmax_t>(
                                             sizeof(buffer), max_bytes - bytes.size()));
        const ssize_t got = ::read(file.get(), buffer, want);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(system_failure());
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
            return failed(refusal(FileRefusal::TooLarge));
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return {std::move(bytes), std::nullopt};
#else
    // Windows has no FIFO at a file path; devices and folders are not regular files.
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(path, status_error);
    if (status.type() == std::filesystem::file_type::directory) {
        return failed({FileRefusal::SystemError, std::strerror(EISDIR)});
    }
    if (status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::regular) {
        return failed(refusal(FileRefusal::NotRegularFile));
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return failed(system_failure());
    }
    const std::uintmax_t size = std::filesystem::file_size(path, status_error);
    if (whole && !status_error && size > max_bytes) {
        return failed(refusal(FileRefusal::TooLarge));
    }
    std::string bytes;
    char buffer[65536];
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        std::size_t got = static_cast<std::size_t>(file.gcount());
        if (bytes.size() + got > max_bytes) {
            if (whole) {
                return failed(refusal(FileRefusal::TooLarge));
            }
            got = static_cast<std::size_t>(max_bytes - bytes.size());
        }
        bytes.append(buffer, got);
        if (!whole && bytes.size() >= max_bytes) break;
    }
    if (file.bad()) {
        return failed(system_failure());
    }
    return {std::move(bytes), std::nullopt};
#endif
}

std::optional<FileFailure> write_regular_file(const std::filesystem::path& path,
                                              std::string_view content) {
#ifndef _WIN32
    errno = 0;
    // No O_TRUNC yet: whatever is at the path is checked before anything of it changes.
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        // A FIFO without a reader answers ENXIO: it is not a file to write over.
        if (errno == ENXIO) return refusal(FileRefusal::NotRegularFile);
        return system_failure();
    }
    if (auto refused = check_regular(file.get())) return refused;
    if (::ftruncate(file.get(), 0) != 0) return system_failure();
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t put = ::write(file.get(), content.data() + written, content.size() - written);
        if (put < 0) {
            if (errno == EINTR) continue;
            return system_failure();
        }
        written += static_cast<std::size_t>(put);
    }
    // Closing reports a full disk on file systems that write late.
    if (!file.close()) return system_failure();
    return std::nullopt;
#else
    if (!absent_or_regular_file(path)) return refusal(FileRefusal::NotRegularFile);
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return system_failure();
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes; a full disk shows up here.
    file.close();
    if (!file) return system_failure();
    return std::nullopt;
#endif
}

std::optional<FileFailure> replace_through_temporary(const std::filesystem::path& path,
                                                     const std::filesystem::path& temporary,
                                                     std::string_view content) {
    std::error_code ignored;
#ifndef _WIN32
    {
        errno = 0;
        FileDescriptor file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
        if (file.get() < 0) return system_failure();
        std::optional<FileFailure> failure = check_regular(file.get());
        std::size_t written = 0;
        while (!failure && written < content.size()) {
            const ssize_t put =
                ::write(file.get(), content.data() + written, content.size() - written);
            if (put < 0 && errno == EINTR) continue;
            if (put < 0)
                failure = system_failure();
            else
                written += static_cast<std::size_t>(put);
        }
        // The bytes reach the disk before the name does: a power cut after the rename must not
        // leave an empty or partly written file under the old name.
        if (!failure && ::fsync(file.get()) != 0) failure = system_failure();
        if (!failure && !file.close()) failure = system_failure();
        if (failure) {
            std::filesystem::remove(temporary, ignored);
            return failure;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const FileFailure failure = system_failure();
        std::filesystem::remove(temporary, ignored);
        return failure;
    }
    // The rename is an entry of the folder: syncing the folder makes it survive a power cut.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Best effort: some file systems refuse to sync a folder; the file itself is on the disk.
    if (directory.get() >= 0) (void)::fsync(directory.get());
    return std::nullopt;
#else
    {
        HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return windows_failure();
        bool ok = true;
        std::size_t written = 0;
        while (ok && written < content.size()) {
            const DWORD chunk = static_cast<DWORD>(
                std::min<std::size_t>(content.size() - written, std::size_t{1} << 30));
            DWORD put = 0;
            ok = ::WriteFile(file, content.data() + written, chunk, &put, nullptr) != 0;
            written += put;
        }
        // The bytes reach the disk before the name does.
        ok = ok && ::FlushFileBuffers(file) != 0;
        const FileFailure failure = ok ? FileFailure{} : windows_failure();
        ::CloseHandle(file);
        if (!ok) {
            std::filesystem::remove(temporary, ignored);
            return failure;
        }
    }
    // MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
    if (!::MoveFileExW(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const FileFailure failure = windows_failure();
        std::filesystem::remove(temporary, ignored);
        return failure;
    }
    return std::nullopt;
#endif
}

} // namespace kovarel
