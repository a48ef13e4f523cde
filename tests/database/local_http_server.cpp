/*
 * Serves one canned response to each client from a background thread, and can also stall, cut the
 * body short or send without end so that tests can provoke network failures. The constructor opens
 * the listener before it starts the thread, and the thread then handles one connection at a time.
 * Its waits for input are polls of 20 ms that recheck the stop flag, which lets the destructor end
 * it. The last request line is shared with the test's thread under a mutex.
 */
#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

namespace kovarel::testing {

namespace {

// Binds to port 0, so the system picks a free one, and hands the chosen number back through
// `port`. The caller owns the returned descriptor.
int listen_on_loopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool readable_within(int fd, int milliseconds) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}

// False when the peer is gone.
bool send_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the whole test process. A send may also take only part of the data,
        // hence the loop.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

LocalHttpServer::LocalHttpServer(std::string response, Behaviour behaviour)
    : response_(std::move(response)), behaviour_(behaviour) {
    // Must come before the thread starts, since `serve` uses the listener. It also means `url` is
    // valid as soon as the constructor returns.
    listener_ = listen_on_loopback(port_);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The order matters: set the flag, wait for the thread to see it, and only then close the
    // listener that the thread polls.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LocalHttpServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string LocalHttpServer::last_request_line() const {
    std::lock_guard lock(mutex_);
    return last_request_line_;
}

std::string LocalHttpServer::response(int status, const std::string& reason,
                                      const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/csv\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string LocalHttpServer::response_without_length(const std::string& body) {
    // With no Content-Length, the end of the body is marked by the closing of the connection.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nConnection: close\r\n\r\n" + body;
}

std::string LocalHttpServer::refusing_url() {
    int port = 0;
    // Binding and closing at once yields a port with no listener behind it, so a connection there
    // is refused.
    const int fd = listen_on_loopback(port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port);
}

void LocalHttpServer::serve() {
    while (!stopping_) {
        if (!readable_within(listener_, 20)) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;

        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the request headers, however many pieces they
        // arrive in.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
            if (!readable_within(client, 20)) continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            // If the client left before sending a line end, `find` returns npos and the whole text
            // received is kept.
            last_request_line_ = request.substr(0, request.find("\r\n"));
        }

        const std::size_t half = response_.size() / 2;
        switch (behaviour_) {
        case Behaviour::Respond:
            send_all(client, response_.data(), response_.size());
            break;
        case Behaviour::StallBeforeHeaders:
            break;
        case Behaviour::EndlessBody: {
            const std::size_t body_start = response_.find("\r\n\r\n") + 4;
            const std::string_view body = std::string_view(response_).substr(body_start);
            // Counts the headers and the first copy of the body too. An empty body would never
            // raise this count, so the loop below skips it.
            std::size_t sent = response_.size();
            bool open = send_all(client, response_.data(), response_.size());
            while (open && !body.empty() && sent < endless_body_limit && !stopping_) {
                open = send_all(client, body.data(), body.size());
                sent += body.size();
            }
            break;
        }
        case Behaviour::StallInBody:
        case Behaviour::CloseInBody:
            send_all(client, response_.data(), half);
            break;
        }
        const bool hold_open =
            behaviour_ == Behaviour::StallBeforeHeaders || behaviour_ == Behaviour::StallInBody;
        // A stalled connection stays open until the client gives up (closes) or the test ends.
        while (hold_open && !stopping_) {
            // Further input from the client is discarded; a result of 0 or less means the
            // connection has ended.
            if (readable_within(client, 20) && ::recv(client, buffer, sizeof buffer, 0) <= 0) break;
        }
        ::close(client);
    }
}

} // namespace kovarel::testing
