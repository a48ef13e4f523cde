#pragma once
// The network session's CI-V stream as the link worker's byte stream: reads take what the
// session received, writes hand whole frames to it, and releasing the stream ends the session
// cleanly. A failed session's read gives its own text ("Liaison réseau perdue", ...).
#include <memory>

#include "comm/network/civ_pipe.h"
#include "platform/serial_port.h"

namespace kovarel::net {

class NetworkCivPort final : public SerialPort {
  public:
    explicit NetworkCivPort(std::shared_ptr<CivPipe> pipe) : pipe_(std::move(pipe)) {}
    ~NetworkCivPort() override { pipe_->request_stop(); }

    ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
    bool write_all(std::span<const std::uint8_t> bytes) override { return pipe_->write(bytes); }
    void flush() override {}
    std::string lost_text(const ReadError& error) const override { return error.message; }
    // Nothing at all from the radio for most of the worker's silence: the network is gone,
    // whichever of the worker and the session noticed first.
    std::optional<std::string> silence_text() const override {
        if (pipe_->heard_within(quiet_network)) return std::nullopt;
        return std::string(network_lost_text);
    }
    static constexpr std::chrono::milliseconds quiet_network{2000};

  private:
    std::shared_ptr<CivPipe> pipe_;
};

} // namespace kovarel::net
