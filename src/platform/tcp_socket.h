#pragma once
// TCP for the network CAT server and the DX-cluster client: a listener bound to 127.0.0.1 and
// the connections it accepts, outgoing connections to a named host, all non-blocking, plus waits
// on them. Closed on release.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kovarel {

// The peer closed the connection, or the system reported an error on it.
struct StreamClosed {};
// Bytes received (none when nothing is waiting) or the end of the connection.
using StreamReceive = std::variant<std::size_t, StreamClosed>;
// Bytes the system took (possibly fewer than offered, or none while its buffer is full) or the
// end of the connection.
using StreamSend = std::variant<std::size_t, StreamClosed>;

class TcpStream {
  public:
    virtual ~TcpStream() = default;
    virtual StreamReceive receive(std::span<std::uint8_t> buffer) = 0;
    virtual StreamSend send(std::span<const std::uint8_t> bytes) = 0;
    // Waits at most `timeout` until bytes wait, the connection has closed, or (when
    // `wants_to_send`) the system can take more output.
    virtual void wait(bool wants_to_send, std::chrono::milliseconds timeout) = 0;
};

// What one wait looks at: a stream, and whether it has output waiting to go.
struct StreamInterest {
    TcpStream* stream;
    bool wants_to_send;
};

class TcpListener {
  public:
    virtual ~TcpListener() = default;
    // The next waiting connection, or none.
    virtual std::unique_ptr<TcpStream> accept() = 0;
    // The port actually bound (the one asked for, or the system's pick for port 0).
    virtual std::uint16_t port() const = 0;
    // Waits at most `timeout` until a connection waits, a stream has bytes or has closed, or a
    // stream with output can send again.
    virtual void wait(std::span<const StreamInterest> streams,
                      std::chrono::milliseconds timeout) = 0;
};

struct ListenResult {
    std::unique_ptr<TcpListener> listener; // null on failure
    std::string error;                     // the system's message when listener is null
};

// Listens on 127.0.0.1 only: no other machine can reach the port.
ListenResult listen_on_loopback(std::uint16_t port);

struct ConnectResult {
    std::unique_ptr<TcpStream> stream; // null on failure
    std::string error;                 // the system's message when stream is null
};

// Looks `host` up (a name or an address, IPv4 or IPv6) and connects to its first address that
// answers within `timeout`. `cancelled` is asked about every 100 ms while a connection is under
// way, so a caller told to stop is not held for the whole time-out; the address lookup itself
// cannot be interrupted and takes as long as the system's resolver takes.
ConnectResult connect_to_host(const std::string& host, std::uint16_t port,
                              std::chrono::milliseconds timeout,
                              const std::function<bool()>& cancelled);

} // namespace kovarel
