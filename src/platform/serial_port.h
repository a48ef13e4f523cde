#pragma once
// Serial ports: open by name at a baud rate (8N1, no flow control, DTR/RTS left alone),
// read with a time-out that is told apart from errors, write whole, flush, close on release.
// The same interface is the link worker's CI-V byte stream whatever carries it: the network
// session's CI-V stream implements it too.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kovarel {

// A read gives bytes (possibly none on a time-out) or the system's message for an error.
struct ReadError {
    std::string message;
};
using ReadResult = std::variant<std::size_t, ReadError>;

inline constexpr const char* serial_lost_prefix = "Liaison série perdue : ";

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Waits at most `timeout` for bytes; 0 bytes means the time-out passed.
    virtual ReadResult read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
    // Writes every byte (retrying short writes); false with nothing more on failure.
    virtual bool write_all(std::span<const std::uint8_t> bytes) = 0;
    // Waits until the output has been transmitted.
    virtual void flush() = 0;
    // What the operator reads when a read has failed.
    virtual std::string lost_text(const ReadError& error) const {
        return serial_lost_prefix + error.message;
    }
    // What the operator reads when the radio has not answered for the silence limit, where the
    // stream knows better than "the radio does not answer" (a network stream that heard nothing
    // at all, not even the radio's pings); nothing to say by default.
    virtual std::optional<std::string> silence_text() const { return std::nullopt; }
};

struct OpenResult {
    std::unique_ptr<SerialPort> port; // null on failure
    std::string error;                // the system's message when port is null
};

// Opens the port for this program alone: when another program (or another console) holds it,
// the error is port_in_use_text(name) rather than a shared line whose frames interleave.
OpenResult open_serial_port(const std::string& name, std::uint32_t baud);
inline std::string port_in_use_text(const std::string& name) {
    return "Port " + name + " déjà utilisé par un autre programme";
}

// The ports found, or the system's message when it could not be asked at all.
struct PortListResult {
    std::vector<std::string> ports;   // sorted by name; may be empty after a good enumeration
    std::optional<std::string> error; // set when the enumeration failed (ports then empty)
};

// Ports present on this machine.
PortListResult list_serial_ports();

} // namespace kovarel
