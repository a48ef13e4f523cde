#pragma once
// UDP for the radio's network link and the simulator's side of it: sockets bound to an IPv4
// address and port (0: the system's pick), non-blocking datagrams to and from IPv4 endpoints,
// and one wait on several sockets. Closed on release.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kovarel {

struct UdpEndpoint {
    std::array<std::uint8_t, 4> address{}; // network order: 127.0.0.1 is {127, 0, 0, 1}
    std::uint16_t port = 0;
    friend bool operator==(const UdpEndpoint&, const UdpEndpoint&) = default;
};
inline constexpr std::array<std::uint8_t, 4> loopback_address{127, 0, 0, 1};
inline constexpr std::array<std::uint8_t, 4> any_address{0, 0, 0, 0};

struct Datagram {
    std::size_t size = 0;
    UdpEndpoint from;
};

class UdpSocket {
  public:
    virtual ~UdpSocket() = default;
    // The next waiting datagram, or none; one longer than `buffer` is cut to it. A system error
    // on a connectionless socket (an ICMP unreachable reported late) reads as nothing waiting.
    virtual std::optional<Datagram> receive(std::span<std::uint8_t> buffer) = 0;
    // False when the system refused the datagram.
    virtual bool send_to(std::span<const std::uint8_t> bytes, const UdpEndpoint& to) = 0;
    virtual std::uint16_t local_port() const = 0;
};

struct UdpOpenResult {
    std::unique_ptr<UdpSocket> socket; // null on failure
    std::string error;                 // the system's message when socket is null
    bool address_in_use = false;       // the failure was another socket holding the port
};

UdpOpenResult open_udp_socket(const UdpEndpoint& bind_to);

// Receives the datagrams sent to the multicast `group` on `port`, the group joined on the
// loopback interface only, so nothing from another machine arrives. The port is shared with
// the other programs that listen to the same group (a logger beside a band map).
UdpOpenResult open_udp_group_listener(const std::array<std::uint8_t, 4>& group, std::uint16_t port);

// Which of the sockets waited on may have a datagram to read: bit i for sockets[i]. A reader
// that skips the others saves a call per idle socket on each wake.
using ReadySockets = std::uint64_t;
inline constexpr ReadySockets all_sockets_ready = ~ReadySockets{0};
inline constexpr std::size_t ready_sockets_max = 64;

// Waits at most `timeout` until one of `sockets` (made by open_udp_socket) has a datagram, and
// says which have one (or an error to read). Sockets beyond ready_sockets_max are not waited
// on; a failed wait says all may have one.
ReadySockets wait_for_datagrams(std::span<UdpSocket* const> sockets,
                                std::chrono::milliseconds timeout);

// The first IPv4 address of `host` (a name or a dotted address), or none.
std::optional<std::array<std::uint8_t, 4>> resolve_ipv4(const std::string& host);

} // namespace kovarel
