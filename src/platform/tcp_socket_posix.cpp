// BSD sockets with poll(). Sends use MSG_NOSIGNAL so that a peer gone away gives an error, not
// SIGPIPE.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/tcp_socket.h"

namespace kovarel {
namespace {

bool set_non_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

class PosixTcpStream final : public TcpStream {
  public:
    explicit PosixTcpStream(int fd) : fd_(fd) {}
    ~PosixTcpStream() override { ::close(fd_); }
    int fd() const { return fd_; }

    StreamReceive receive(std::span<std::uint8_t> buffer) override {
        const auto got = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && would_block(errno)) return std::size_t{0};
        return StreamClosed{};
    }
    StreamSend send(std::span<const std::uint8_t> bytes) override {
        const auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0) return static_cast<std::size_t>(sent);
        if (would_block(errno)) return std::size_t{0};
        return StreamClosed{};
    }

  private:
    int fd_;
};

class PosixTcpListener final : public TcpListener {
  public:
    PosixTcpListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
    ~PosixTcpListener() override { ::close(fd_); }

    std::unique_ptr<TcpStream> accept() override {
        // Not inherited by the programs the console starts (the browser, the file dialog): a
        // child holding a client's socket would keep the connection open after we close it.
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return nullptr;
        if (!set_non_blocking(fd)) {
            ::close(fd);
            return nullptr;
        }
        // Answers are small and each one is awaited by the client: send them at once.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return std::make_unique<PosixTcpStream>(fd);
    }
    std::uint16_t port() const override { return port_; }

    void wait(std::span<const StreamInterest> streams, std::chrono::milliseconds timeout) override {
        std::vector<pollfd> fds;
        fds.reserve(streams.size() + 1);
        fds.push_back({fd_, POLLIN, 0});
        for (const auto& s : streams) {
            const auto* stream = static_cast<const PosixTcpStream*>(s.stream);
            fds.push_back(
                {stream->fd(), static_cast<short>(POLLIN | (s.wants_to_send ? POLLOUT : 0)), 0});
        }
        ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    }

  private:
    int fd_;
    std::uint16_t port_;
};

} // namespace

ListenResult listen_on_loopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {nullptr, std::strerror(errno)};
    // A port left in TIME_WAIT by the last connection may be taken again at once.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0 || !set_non_blocking(fd)) {
        const int error = errno;
        ::close(fd);
        return {nullptr, std::strerror(error)};
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {std::make_unique<PosixTcpListener>(fd, ntohs(address.sin_port)), {}};
}

} // namespace kovarel
