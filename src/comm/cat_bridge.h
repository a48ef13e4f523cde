#pragma once
// The virtual CAT bridge: answers a second program on a second serial port as if it were the
// transceiver, from the state the link worker reports, and passes that program's frequency,
// mode and PTT requests to the worker as commands. It never touches the transceiver's port.
#include <optional>
#include <string>

#include "comm/civ_frame.h"
#include "comm/link_clock.h"
#include "comm/link_context.h"

namespace kovarel {

inline constexpr const char* bridge_open_error_prefix = "Erreur d'ouverture du port proxy virtuel: ";

// How many of a client's requests may wait for the worker, which writes one every 20 ms; a
// request beyond them is refused, except a PTT release.
inline constexpr std::size_t bridge_backlog_limit = 8;

// The bridge's view of the transceiver and its answers, without threads or ports.
class CatBridge {
public:
    CatBridge(const RadioModel& model, CommandSender commands);

    // Frequency and mode reports update the view; everything else is dropped.
    void apply(const LinkEvent& event);
    // The answer to a frame from the other program, or nothing when the frame is not addressed
    // to the transceiver by the controller. An accepted frequency or mode request is taken into
    // the view at once, as the radio will report it, so a read right after it gives it back.
    std::optional<Bytes> answer(std::span<const std::uint8_t> frame);

    std::uint64_t frequency() const { return selected_hz_; }

private:
    Bytes reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                std::span<const std::uint8_t> data = {}) const;
    Bytes ack() const { return reply(civ_ack, std::nullopt); }
    Bytes nak() const { return reply(civ_nak, std::nullopt); }
    bool queue(LinkCommand command);
    Bytes request_frequency(std::span<const std::uint8_t> bcd);
    Bytes request_mode(std::uint8_t code, std::uint8_t filter, std::optional<bool> data);

    RadioModel model_;
    CommandSender commands_;
    std::uint64_t selected_hz_ = 14'074'000;
    std::uint8_t mode_code_ = mode_code(OperatingMode::Usb);
    std::uint8_t filter_ = 1;
    bool data_ = false;
};

// The bridge loop on an open port: drain reports, read 10 ms, answer whole frames, sleep 10 ms;
// ends at the stop flag or silently on a read error.
void run_cat_bridge(BridgeLaunch launch, SerialPort& port, LinkClock& clock);

// Opens the bridge port and starts the bridge on a detached thread. Gives the operator's error
// text when the port cannot be opened or the thread cannot start.
std::optional<std::string> start_cat_bridge(BridgeLaunch launch);

// A starter for LinkContext that hands any failure text to `report`.
BridgeStarter cat_bridge_starter(std::function<void(std::string)> report);

// The bridge port name as configured, trimmed; none when nothing but white space is left.
std::optional<std::string> bridge_port_name(const std::string& configured);

} // namespace kovarel
