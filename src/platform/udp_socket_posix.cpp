// BSD datagram sockets with poll().
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/udp_socket.h"

namespace kovarel {
namespace {

// Only the port changes byte order: the endpoint holds its address in network order already. Port
// 5000 (0x1388) becomes the bytes 13 88, while {127, 0, 0, 1} is copied as it stands.
sockaddr_in to_sockaddr(const UdpEndpoint& endpoint) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(endpoint.port);
    std::memcpy(&addr.sin_addr, endpoint.address.data(), 4);
    return addr;
}

// Owns its descriptor from construction to destruction. The port is the one read back after the
// bind, so local_port makes no system call.
class PosixUdpSocket final : public UdpSocket {
  public:
    PosixUdpSocket(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
    ~PosixUdpSocket() override { ::close(fd_); }
    // Lent to wait_for_datagrams for its poll set; ownership stays here.
    int fd() const { return fd_; }

    std::optional<Datagram> receive(std::span<std::uint8_t> buffer) override {
        sockaddr_in from{};
        socklen_t from_length = sizeof from;
        // With MSG_TRUNC the call returns the datagram's full length even when the buffer is
        // shorter: 1500 bytes read into 1024 give 1500, which the std::min below brings back to
        // 1024.
        const auto got = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&from), &from_length);
        // An empty queue and a system error both end here. A datagram without payload gives 0, not
        // a negative value, and is returned with size 0.
        if (got < 0 || from.sin_family != AF_INET) return std::nullopt;
        Datagram datagram;
        datagram.size = std::min(static_cast<std::size_t>(got), buffer.size());
        std::memcpy(datagram.from.address.data(), &from.sin_addr, 4);
        datagram.from.port = ntohs(from.sin_port);
        return datagram;
    }
    bool send_to(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) override {
        const auto addr = to_sockaddr(to);
        return ::sendto(fd_, bytes.data(), bytes.size(), 0,
                        reinterpret_cast<const sockaddr*>(&addr),
                        sizeof addr) == static_cast<ssize_t>(bytes.size());
    }
    std::uint16_t local_port() const override { return port_; }

  private:
    int fd_;
    std::uint16_t port_;
};

// Takes over `fd`: it is closed here on failure and belongs to the returned socket on success.
UdpOpenResult bind_and_wrap(int fd, const sockaddr_in& addr) {
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return {nullptr, std::strerror(error), error == EADDRINUSE};
    }
    // Reads back the port actually bound, which the caller cannot know when it asked for port 0.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return {std::make_unique<PosixUdpSocket>(fd, ntohs(bound.sin_port)), {}};
}

} // namespace

UdpOpenResult open_udp_socket(const UdpEndpoint& bind_to) {
    // Non-blocking, so that receive returns at once when nothing waits; close-on-exec, so that a
    // program started from this one does not inherit the socket.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return {nullptr, std::strerror(errno)};
    const auto addr = to_sockaddr(bind_to);
    return bind_and_wrap(fd, addr);
}

UdpOpenResult open_udp_group_listener(const std::array<std::uint8_t, 4>& group,
                                      std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return {nullptr, std::strerror(errno)};
    const int on = 1;
    ip_mreq membership{};
    std::memcpy(&membership.imr_multiaddr, group.data(), 4);
    std::memcpy(&membership.imr_interface, loopback_address.data(), 4);
    // SO_REUSEADDR must be set before the bind to have an effect on it. The || stops at the first
    // failure, so errno below belongs to the call that failed.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0) {
        const std::string error = std::strerror(errno);
        ::close(fd);
        return {nullptr, error};
    }
    // Bound to the group's address, the socket takes only the group's datagrams.
    return bind_and_wrap(fd, to_sockaddr({group, port}));
}

ReadySockets wait_for_datagrams(std::span<UdpSocket* const> sockets,
                                std::chrono::milliseconds timeout) {
    // On the stack: the network session waits on every wake.
    std::array<pollfd, ready_sockets_max> fds;
    // Maps a place in `fds` back to the caller's index, as entries that are null or of another
    // class are passed over. If sockets[1] is skipped, sockets[2] lands in fds[1] and index_of[1]
    // is 2, so bit 2 is set.
    std::array<std::size_t, ready_sockets_max> index_of;
    std::size_t count = 0;
    for (std::size_t i = 0; i < sockets.size() && count < fds.size(); ++i)
        if (const auto* posix = dynamic_cast<const PosixUdpSocket*>(sockets[i])) {
            fds[count] = {posix->fd(), POLLIN, 0};
            index_of[count++] = i;
        }
    // A negative timeout would make poll wait without limit, hence the floor of 0. With no
    // descriptors poll simply sleeps for the timeout.
    const int woken =
        ::poll(fds.data(), count, static_cast<int>(std::max<long long>(timeout.count(), 0)));
    // A signal can also end the wait this way. Reporting every bit costs the caller some empty
    // reads, since receive does not block.
    if (woken < 0) return all_sockets_ready;
    ReadySockets ready = 0;
    // Tests for any event, as poll reports POLLERR without being asked and a pending error has to
    // be read too.
    for (std::size_t k = 0; k < count; ++k)
        if (fds[k].revents != 0) ready |= ReadySockets{1} << index_of[k];
    return ready;
}

std::optional<std::array<std::uint8_t, 4>> resolve_ipv4(const std::string& host) {
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what allows the cast to sockaddr_in below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::array<std::uint8_t, 4> address{};
    std::memcpy(address.data(), &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    ::freeaddrinfo(found);
    return address;
}

} // namespace kovarel
