#pragma once
// A small DX cluster of the test's own on 127.0.0.1, on a port the system picks, driven step by
// step by the test: accept, prompt, read the login, send lines, see the client leave. Its
// waits end at the guard only when a test is broken.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "comm/cluster_client.h"
#include "platform/tcp_socket.h"

namespace kovarel::local_cluster {

using namespace std::chrono_literals;

inline constexpr auto guard = 20s;

// The cluster's side of one connection, driven step by step by the test.
class ClusterPeer {
  public:
    explicit ClusterPeer(std::unique_ptr<TcpStream> stream) : stream_(std::move(stream)) {}

    void send(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!text.empty()) {
            const auto sent = stream_->send(
                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            ASSERT_FALSE(std::holds_alternative<StreamClosed>(sent)) << "client went away";
            const auto taken = std::get<std::size_t>(sent);
            text.remove_prefix(taken);
            if (taken == 0) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "client stopped reading";
                stream_->wait(true, 50ms);
            }
        }
    }
    // Reads up to the next line end; the line with its end, or what came before a close.
    std::string read_line() {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (received_.find('\n') == std::string::npos && !closed_ &&
               std::chrono::steady_clock::now() < deadline)
            read_some();
        const auto end = received_.find('\n');
        const std::size_t length = end == std::string::npos ? received_.size() : end + 1;
        std::string line = received_.substr(0, length);
        received_.erase(0, length);
        return line;
    }
    // True once the client has closed the connection (within the guard).
    bool closed_by_client() {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!closed_ && std::chrono::steady_clock::now() < deadline)
            read_some();
        return closed_;
    }

  private:
    void read_some() {
        stream_->wait(false, 50ms);
        std::array<std::uint8_t, 4096> buffer{};
        const auto got = stream_->receive(buffer);
        if (std::holds_alternative<StreamClosed>(got)) {
            closed_ = true;
            return;
        }
        received_.append(reinterpret_cast<const char*>(buffer.data()), std::get<std::size_t>(got));
    }
    std::unique_ptr<TcpStream> stream_;
    std::string received_;
    bool closed_ = false;
};

class LocalCluster {
  public:
    LocalCluster() {
        auto bound = listen_on_loopback(0);
        EXPECT_TRUE(bound.listener) << bound.error;
        listener_ = std::move(bound.listener);
    }
    std::uint16_t port() const { return listener_->port(); }
    ClusterSettings settings(std::string callsign = "f4abc") const {
        return {"127.0.0.1", port(), std::move(callsign)};
    }
    // The next connection of the client (null when none came within the guard).
    std::unique_ptr<ClusterPeer> accept() {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto stream = listener_->accept())
                return std::make_unique<ClusterPeer>(std::move(stream));
            listener_->wait({}, 50ms);
        }
        return nullptr;
    }
    // Accepts, prompts for the call and reads the answer.
    std::unique_ptr<ClusterPeer> accept_logged_in(std::string_view prompt, std::string& answer) {
        auto peer = accept();
        if (!peer) return nullptr;
        peer->send(prompt);
        answer = peer->read_line();
        return peer;
    }

  private:
    std::unique_ptr<TcpListener> listener_;
};

} // namespace kovarel::local_cluster
