// Winsock 2 datagram sockets with WSAPoll. Winsock is started once for the process.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
// winsock2.h first: the other Winsock headers build on its types.
#include <winsock2.h>

#include <mswsock.h> // SIO_UDP_CONNRESET
#include <ws2tcpip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/udp_socket.h"
#include "platform/winsock_start.h"

namespace kovarel {
namespace {

// The address is in network order on both sides and is copied byte for byte; the port is in host
// order and needs htons.
sockaddr_in to_sockaddr(const UdpEndpoint& endpoint) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(endpoint.port);
    std::memcpy(&addr.sin_addr, endpoint.address.data(), 4);
    return addr;
}

// Owns the handle and closes it on destruction; the port was read back once after the bind.
class WinUdpSocket final : public UdpSocket {
  public:
    WinUdpSocket(SOCKET s, std::uint16_t port) : socket_(s), port_(port) {}
    ~WinUdpSocket() override { closesocket(socket_); }
    // Lent to wait_for_datagrams, which must not close it.
    SOCKET handle() const { return socket_; }

    std::optional<Datagram> receive(std::span<std::uint8_t> buffer) override {
        sockaddr_in from{};
        int from_length = sizeof from;
        const int got = recvfrom(socket_, reinterpret_cast<char*>(buffer.data()),
                                 static_cast<int>(buffer.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_length);
        // WSAEMSGSIZE: the datagram was longer than the buffer and has been cut to it.
        if (got < 0 && WSAGetLastError() != WSAEMSGSIZE) return std::nullopt;
        if (from.sin_family != AF_INET) return std::nullopt;
        Datagram datagram;
        // A negative result that gets this far means WSAEMSGSIZE, so the buffer is full: a
        // 1500-byte datagram read into 1024 bytes gives -1 and size 1024, a 300-byte one gives
        // 300.
        datagram.size = got < 0 ? buffer.size() : static_cast<std::size_t>(got);
        std::memcpy(datagram.from.address.data(), &from.sin_addr, 4);
        datagram.from.port = ntohs(from.sin_port);
        return datagram;
    }
    bool send_to(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) override {
        const auto addr = to_sockaddr(to);
        // Failure returns SOCKET_ERROR (-1), which no size equals, so the comparison covers both a
        // refusal and a short count.
        return sendto(socket_, reinterpret_cast<const char*>(bytes.data()),
                      static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&addr),
                      sizeof addr) == static_cast<int>(bytes.size());
    }
    std::uint16_t local_port() const override { return port_; }

  private:
    SOCKET socket_;
    std::uint16_t port_;
};

} // namespace

namespace {

// A non-blocking datagram socket that reports no late ICMP errors, or the failure.
UdpOpenResult new_socket(SOCKET& s) {
    // Winsock has to be running before any socket call. After the first time this only returns the
    // stored outcome.
    if (auto error = start_winsock()) return {nullptr, *error};
    s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return {nullptr, winsock_message(WSAGetLastError())};
    u_long on = 1;
    // Makes receive return at once when no datagram waits, which lets a caller read until it gets
    // none.
    ioctlsocket(s, FIONBIO, &on);
    // Without this, an ICMP port unreachable makes the next recvfrom fail with WSAECONNRESET.
    BOOL report_resets = FALSE;
    DWORD returned = 0;
    // Without an overlapped structure WSAIoctl requires a place for the byte count, though no
    // output is asked for.
    WSAIoctl(s, SIO_UDP_CONNRESET, &report_resets, sizeof report_resets, nullptr, 0, &returned,
             nullptr, nullptr);
    // An empty error tells the callers it worked. The socket pointer is null in this case too: the
    // handle travels in `s`, and the owning object is made only after the bind.
    return {};
}

// Takes over `s`: closed here on failure, owned by the returned socket on success.
UdpOpenResult bind_and_wrap(SOCKET s, const sockaddr_in& addr) {
    if (bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Read before closesocket, which can replace the last error.
        const int code = WSAGetLastError();
        closesocket(s);
        // WSAEACCES counts as a port in use because Windows gives it when another socket holds the
        // port for exclusive use.
        return {nullptr, winsock_message(code), code == WSAEADDRINUSE || code == WSAEACCES};
    }
    // When port 0 was asked for, this is where the system's pick becomes known.
    sockaddr_in bound{};
    int length = sizeof bound;
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    return {std::make_unique<WinUdpSocket>(s, ntohs(bound.sin_port)), {}};
}

} // namespace

UdpOpenResult open_udp_socket(const UdpEndpoint& bind_to) {
    SOCKET s = INVALID_SOCKET;
    if (UdpOpenResult failed = new_socket(s); !failed.error.empty()) return failed;
    return bind_and_wrap(s, to_sockaddr(bind_to));
}

UdpOpenResult open_udp_group_listener(const std::array<std::uint8_t, 4>& group,
                                      std::uint16_t port) {
    SOCKET s = INVALID_SOCKET;
    if (UdpOpenResult failed = new_socket(s); !failed.error.empty()) return failed;
    const BOOL on = TRUE;
    // Has to come before the bind, which is where sharing the port is decided.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    // Windows binds a group's listener to the wildcard address (it refuses a group address)
    // and joins after the bind; the membership on loopback alone keeps other hosts out.
    UdpOpenResult bound = bind_and_wrap(s, to_sockaddr({any_address, port}));
    // From here `bound` owns the handle and `s` is only a copy of it, so the later failure path
    // must not close `s` itself.
    if (!bound.socket) return bound;
    ip_mreq membership{};
    std::memcpy(&membership.imr_multiaddr, group.data(), 4);
    std::memcpy(&membership.imr_interface, loopback_address.data(), 4);
    // The error code is read while the return value is built, before `bound` is destroyed and
    // closes the socket.
    if (setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&membership),
                   sizeof membership) != 0)
        return {nullptr, winsock_message(WSAGetLastError())}; // the socket closes with `bound`
    return bound;
}

ReadySockets wait_for_datagrams(std::span<UdpSocket* const> sockets,
                                std::chrono::milliseconds timeout) {
    std::array<WSAPOLLFD, ready_sockets_max> fds;
    // The caller's index for each entry of `fds`; the two differ once a null or foreign socket has
    // been skipped. With sockets[0] skipped, fds[0] stands for sockets[1] and sets bit 1.
    std::array<std::size_t, ready_sockets_max> index_of;
    std::size_t count = 0;
    for (std::size_t i = 0; i < sockets.size() && count < fds.size(); ++i)
        if (const auto* win = dynamic_cast<const WinUdpSocket*>(sockets[i])) {
            fds[count] = {win->handle(), POLLRDNORM, 0};
            index_of[count++] = i;
        }
    // WSAPoll takes a negative time as no limit, so a timeout below zero becomes an immediate
    // check.
    const int wait_ms = static_cast<int>(std::max<long long>(timeout.count(), 0));
    // WSAPoll rejects an empty set. Sleeping keeps the caller's pace; going on to the error return
    // would bring it back at once, in a busy loop.
    if (count == 0) {
        Sleep(static_cast<DWORD>(wait_ms));
        return 0;
    }
    if (WSAPoll(fds.data(), static_cast<ULONG>(count), wait_ms) == SOCKET_ERROR)
        return all_sockets_ready;
    ReadySockets ready = 0;
    // Any event counts, errors included, so that the reader fetches them.
    for (std::size_t k = 0; k < count; ++k)
        if (fds[k].revents != 0) ready |= ReadySockets{1} << index_of[k];
    return ready;
}

std::optional<std::array<std::uint8_t, 4>> resolve_ipv4(const std::string& host) {
    // A value here is the reason Winsock could not start, and getaddrinfo needs it running.
    if (start_winsock()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::array<std::uint8_t, 4> address{};
    // Copied out before freeaddrinfo releases the list it sits in.
    std::memcpy(address.data(), &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    freeaddrinfo(found);
    return address;
}

} // namespace kovarel
