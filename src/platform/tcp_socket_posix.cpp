// BSD sockets with poll(). Sends use MSG_NOSIGNAL so that a peer gone away gives an error, not
// SIGPIPE.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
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
    void wait(bool wants_to_send, std::chrono::milliseconds timeout) override {
        pollfd fd{fd_, static_cast<short>(POLLIN | (wants_to_send ? POLLOUT : 0)), 0};
        ::poll(&fd, 1, static_cast<int>(timeout.count()));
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

constexpr std::chrono::milliseconds cancel_check{100};

// One non-blocking connect to `address`, awaited in short steps so that a cancel is seen.
// Gives the connected socket, or -1 with the reason in `error`.
int connect_one(const addrinfo& address, std::chrono::milliseconds timeout,
                const std::function<bool()>& cancelled, std::string& error) {
    const int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (!set_non_blocking(fd)) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    for (auto left = timeout; left > std::chrono::milliseconds::zero(); left -= cancel_check) {
        if (cancelled && cancelled()) {
            error = "connexion annulée";
            ::close(fd);
            return -1;
        }
        pollfd waiting{fd, POLLOUT, 0};
        const auto step = std::min(left, cancel_check);
        if (::poll(&waiting, 1, static_cast<int>(step.count())) <= 0) continue;
        int status = 0;
        socklen_t length = sizeof status;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &length) != 0) status = errno;
        if (status == 0) return fd;
        error = std::strerror(status);
        ::close(fd);
        return -1;
    }
    error = std::strerror(ETIMEDOUT);
    ::close(fd);
    return -1;
}

} // namespace

ConnectResult connect_to_host(const std::string& host, std::uint16_t port,
                              std::chrono::milliseconds timeout,
                              const std::function<bool()>& cancelled) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int looked_up = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (looked_up != 0) return {nullptr, ::gai_strerror(looked_up)};
    std::string error = "aucune adresse";
    int fd = -1;
    for (const addrinfo* address = found; address && fd < 0; address = address->ai_next) {
        if (cancelled && cancelled()) break;
        fd = connect_one(*address, timeout, cancelled, error);
    }
    ::freeaddrinfo(found);
    if (fd < 0) return {nullptr, error};
    return {std::make_unique<PosixTcpStream>(fd), {}};
}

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
