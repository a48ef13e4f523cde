// Winsock 2 with WSAPoll. Winsock is started once for the process, on the first listener.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "platform/tcp_socket.h"
#include "platform/winsock_start.h"

namespace kovarel {
namespace {

bool set_non_blocking(SOCKET s) {
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}

bool would_block(int error) {
    return error == WSAEWOULDBLOCK || error == WSAEINTR;
}

class WinTcpStream final : public TcpStream {
  public:
    explicit WinTcpStream(SOCKET s) : socket_(s) {}
    ~WinTcpStream() override { closesocket(socket_); }
    SOCKET handle() const { return socket_; }

    StreamReceive receive(std::span<std::uint8_t> buffer) override {
        const int got = recv(socket_, reinterpret_cast<char*>(buffer.data()),
                             static_cast<int>(buffer.size()), 0);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && would_block(WSAGetLastError())) return std::size_t{0};
        return StreamClosed{};
    }
    StreamSend send(std::span<const std::uint8_t> bytes) override {
        const int sent = ::send(socket_, reinterpret_cast<const char*>(bytes.data()),
                                static_cast<int>(bytes.size()), 0);
        if (sent >= 0) return static_cast<std::size_t>(sent);
        if (would_block(WSAGetLastError())) return std::size_t{0};
        return StreamClosed{};
    }
    void wait(bool wants_to_send, std::chrono::milliseconds timeout) override {
        WSAPOLLFD fd{socket_, static_cast<SHORT>(POLLRDNORM | (wants_to_send ? POLLWRNORM : 0)), 0};
        WSAPoll(&fd, 1, static_cast<INT>(timeout.count()));
    }

  private:
    SOCKET socket_;
};

class WinTcpListener final : public TcpListener {
  public:
    WinTcpListener(SOCKET s, std::uint16_t port) : socket_(s), port_(port) {}
    ~WinTcpListener() override { closesocket(socket_); }

    std::unique_ptr<TcpStream> accept() override {
        const SOCKET s = ::accept(socket_, nullptr, nullptr);
        if (s == INVALID_SOCKET) return nullptr;
        // Not inherited by the programs the console starts: a child holding a client's socket
        // would keep the connection open after we close it.
        SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
        if (!set_non_blocking(s)) {
            closesocket(s);
            return nullptr;
        }
        const BOOL on = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        return std::make_unique<WinTcpStream>(s);
    }
    std::uint16_t port() const override { return port_; }

    void wait(std::span<const StreamInterest> streams, std::chrono::milliseconds timeout) override {
        std::vector<WSAPOLLFD> fds;
        fds.reserve(streams.size() + 1);
        fds.push_back({socket_, POLLRDNORM, 0});
        for (const auto& s : streams) {
            const auto* stream = static_cast<const WinTcpStream*>(s.stream);
            fds.push_back({stream->handle(),
                           static_cast<SHORT>(POLLRDNORM | (s.wants_to_send ? POLLWRNORM : 0)), 0});
        }
        WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), static_cast<INT>(timeout.count()));
    }

  private:
    SOCKET socket_;
    std::uint16_t port_;
};

constexpr std::chrono::milliseconds cancel_check{100};

// One non-blocking connect to `address`, awaited in short steps so that a cancel is seen.
// select() rather than WSAPoll: WSAPoll on Windows before 10 2004 never reports a refused
// connection. Gives the connected socket, or INVALID_SOCKET with the reason in `error`.
SOCKET connect_one(const addrinfo& address, std::chrono::milliseconds timeout,
                   const std::function<bool()>& cancelled, std::string& error) {
    const SOCKET s = WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol,
                                nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        error = winsock_message(WSAGetLastError());
        return INVALID_SOCKET;
    }
    if (!set_non_blocking(s)) {
        error = winsock_message(WSAGetLastError());
        closesocket(s);
        return INVALID_SOCKET;
    }
    if (connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) return s;
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
        error = winsock_message(WSAGetLastError());
        closesocket(s);
        return INVALID_SOCKET;
    }
    for (auto left = timeout; left > std::chrono::milliseconds::zero(); left -= cancel_check) {
        if (cancelled && cancelled()) {
            error = "connexion annulée";
            closesocket(s);
            return INVALID_SOCKET;
        }
        const auto step = (std::min)(left, cancel_check);
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval wait{0, static_cast<long>(step.count() * 1000)};
        if (select(0, nullptr, &writable, &failed, &wait) <= 0) continue;
        int status = 0;
        int length = sizeof status;
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&status), &length);
        if (FD_ISSET(s, &writable) && status == 0) return s;
        error = winsock_message(status != 0 ? status : WSAECONNREFUSED);
        closesocket(s);
        return INVALID_SOCKET;
    }
    error = winsock_message(WSAETIMEDOUT);
    closesocket(s);
    return INVALID_SOCKET;
}

} // namespace

ConnectResult connect_to_host(const std::string& host, std::uint16_t port,
                              std::chrono::milliseconds timeout,
                              const std::function<bool()>& cancelled) {
    if (auto error = start_winsock()) return {nullptr, *error};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int looked_up = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (looked_up != 0) return {nullptr, winsock_message(looked_up)};
    std::string error = "aucune adresse";
    SOCKET s = INVALID_SOCKET;
    for (const addrinfo* address = found; address && s == INVALID_SOCKET;
         address = address->ai_next) {
        if (cancelled && cancelled()) break;
        s = connect_one(*address, timeout, cancelled, error);
    }
    freeaddrinfo(found);
    if (s == INVALID_SOCKET) return {nullptr, error};
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return {std::make_unique<WinTcpStream>(s), {}};
}

ListenResult listen_on_loopback(std::uint16_t port) {
    if (auto error = start_winsock()) return {nullptr, *error};
    const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) return {nullptr, winsock_message(WSAGetLastError())};
    // Windows lets a second program take a port bound without this; refuse that instead.
    const BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
               sizeof exclusive);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, 8) != 0 || !set_non_blocking(s)) {
        const int error = WSAGetLastError();
        closesocket(s);
        return {nullptr, winsock_message(error)};
    }
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return {std::make_unique<WinTcpListener>(s, ntohs(address.sin_port)), {}};
}

} // namespace kovarel
