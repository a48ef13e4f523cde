#pragma once
// Knowing that a worker has closed its port. The worker owns the port and closes it as it ends,
// on its own detached thread; a test that must have the pseudo-terminal free (before the next
// connection, before the simulator goes) wraps the port and waits for its close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/serial_port.h"

namespace kovarel::testing {

using PortClosed = std::shared_ptr<std::atomic<bool>>;

// Forwards to the real port; `closed` turns true once the real port is closed.
class WatchedPort final : public SerialPort {
  public:
    WatchedPort(std::unique_ptr<SerialPort> port, PortClosed closed)
        : port_(std::move(port)), closed_(std::move(closed)) {}
    ~WatchedPort() override {
        port_.reset();
        closed_->store(true);
    }
    ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
        return port_->read(buffer, timeout);
    }
    bool write_all(std::span<const std::uint8_t> bytes) override { return port_->write_all(bytes); }
    void flush() override { port_->flush(); }

  private:
    std::unique_ptr<SerialPort> port_;
    PortClosed closed_;
};

// Puts a watched port in place of `port`; the flag it returns turns true at the close.
inline PortClosed watch_close(std::unique_ptr<SerialPort>& port) {
    auto closed = std::make_shared<std::atomic<bool>>(false);
    port = std::make_unique<WatchedPort>(std::move(port), closed);
    return closed;
}

// Waits for `done` to hold, checking every few milliseconds; false when `limit` passed first.
// The limit only bounds a failing test: a passing one ends at the condition.
template <typename Done> bool wait_until(Done done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline bool wait_for_close(const PortClosed& closed, std::chrono::milliseconds limit) {
    return wait_until([&] { return closed->load(); }, limit);
}

} // namespace kovarel::testing
