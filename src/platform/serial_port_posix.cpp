// termios + poll. A hang-up, an error flag, or a 0-byte read after poll() reported data
// means the device is gone: that is a read error, never a time-out.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/serial_port.h"
#include "platform/serial_port_list_posix.h"

namespace kovarel {
namespace {

std::string system_message(int error) {
    return std::strerror(error);
}

speed_t speed_for(std::uint32_t baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    default:
        return B0;
    }
}

class PosixSerialPort final : public SerialPort {
  public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override { ::close(fd_); }

    ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
        pollfd pfd{fd_, POLLIN, 0};
        int ready;
        do {
            ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready < 0) return ReadError{system_message(errno)};
        if (ready == 0) return std::size_t{0};
        if (pfd.revents & POLLIN) {
            const auto got = ::read(fd_, buffer.data(), buffer.size());
            if (got > 0) return static_cast<std::size_t>(got);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) return std::size_t{0};
            if (got < 0) return ReadError{system_message(errno)};
            return ReadError{system_message(EIO)};
        }
        if (pfd.revents & POLLHUP) return ReadError{system_message(ENODEV)};
        return ReadError{system_message(EIO)};
    }

    bool write_all(std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN) {
                    pollfd pfd{fd_, POLLOUT, 0};
                    if (::poll(&pfd, 1, 1000) <= 0) return false;
                    continue;
                }
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    }

    void flush() override { ::tcdrain(fd_); }

  private:
    int fd_;
};

} // namespace

OpenResult open_serial_port(const std::string& name, std::uint32_t baud) {
    const speed_t speed = speed_for(baud);
    if (speed == B0) return {nullptr, system_message(EINVAL)};
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EBUSY) return {nullptr, port_in_use_text(name)};
    if (fd < 0) return {nullptr, system_message(errno)};
    // TIOCEXCL makes the kernel refuse later opens of the line, but not to a privileged
    // program; the advisory lock is what another console (or minicom, or Hamlib) checks.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, error == EWOULDBLOCK ? port_in_use_text(name) : system_message(error)};
    }
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, system_message(error)};
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        ::close(fd);
        return {nullptr, system_message(error)};
    }
    return {std::make_unique<PosixSerialPort>(fd), {}};
}

PortListResult list_serial_ports_in(const std::filesystem::path& tty_class,
                                    const std::filesystem::path& by_id) {
    namespace fs = std::filesystem;
    std::set<std::string> ports;
    std::error_code ec;
    // USB adapters (ttyUSB, ttyACM) and on-board UARTs (ttyS) that have a device behind them.
    // The kernel creates ttyS0..31 placeholders whatever the hardware: those report no UART type.
    for (fs::directory_iterator it(tty_class, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        const bool usb = name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0;
        const bool legacy = name.rfind("ttyS", 0) == 0;
        if (!usb && !legacy) continue;
        std::error_code device_error;
        if (!fs::exists(it->path() / "device", device_error)) continue;
        const std::string device = "/dev/" + name;
        if (legacy) {
            const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            serial_struct info{};
            const bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != 0;
            ::close(fd);
            if (!real) continue;
        }
        ports.insert(device);
    }
    if (ec) return {{}, ec.message()};
    for (fs::directory_iterator it(by_id, ec), end; !ec && it != end; it.increment(ec))
        ports.insert(it->path().string());
    if (ec && ec != std::errc::no_such_file_or_directory) return {{}, ec.message()};
    return {{ports.begin(), ports.end()}, std::nullopt};
}

PortListResult list_serial_ports() {
    return list_serial_ports_in("/sys/class/tty", "/dev/serial/by-id");
}

} // namespace kovarel
