#pragma once
// What a network session asks of the system: names looked up, UDP sockets, and a wait on them
// until a deadline. The real one uses the platform's sockets and the steady clock; tests give
// one in virtual time.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "comm/link_clock.h"
#include "platform/udp_socket.h"

namespace kovarel::net {

class SessionNetwork {
  public:
    virtual ~SessionNetwork() = default;
    virtual std::optional<std::array<std::uint8_t, 4>> resolve(const std::string& host) = 0;
    virtual UdpOpenResult open(const UdpEndpoint& bind_to) = 0;
    // Returns once a socket has a datagram or `deadline` has come: which may have one.
    virtual ReadySockets wait(std::span<UdpSocket* const> sockets, LinkTime deadline) = 0;
};

class SystemSessionNetwork final : public SessionNetwork {
  public:
    explicit SystemSessionNetwork(LinkClock& clock) : clock_(clock) {}
    std::optional<std::array<std::uint8_t, 4>> resolve(const std::string& host) override {
        return resolve_ipv4(host);
    }
    UdpOpenResult open(const UdpEndpoint& bind_to) override { return open_udp_socket(bind_to); }
    ReadySockets wait(std::span<UdpSocket* const> sockets, LinkTime deadline) override {
        const auto left = std::chrono::ceil<milliseconds>(deadline - clock_.now());
        return wait_for_datagrams(sockets, std::max(left, milliseconds{0}));
    }

  private:
    LinkClock& clock_;
};

} // namespace kovarel::net
