#pragma once
// The virtual CAT bridge: answers a second program on a second serial port as if it were the
// transceiver, from the state the link worker reports, and passes that program's frequency,
// mode and PTT requests to the worker as commands. It never touches the transceiver's port.
#include <optional>
#include <string>

#include "comm/civ_frame.h"
#include "comm/link_clock.h"
#include "comm/link_context.h"
#include "comm/peer_radio.h"

namespace kovarel {

inline constexpr const char* bridge_open_error_prefix =
    "Erreur d'ouverture du port proxy virtuel: ";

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

    std::uint64_t frequency() const { return radio_.frequency_hz; }
    // The other program keyed the transmitter and has not released it.
    bool keyed() const { return keyed_; }
    // Queues a release when the other program left the transmitter keyed: the bridge is ending.
    void release_if_keyed();

  private:
    Bytes reply(std::uint8_t command, std::optional<std::uint8_t> sub,
                std::span<const std::uint8_t> data = {}) const;
    Bytes ack() const { return reply(civ_ack, std::nullopt); }
    Bytes nak() const { return reply(civ_nak, std::nullopt); }
    Bytes request_frequency(std::span<const std::uint8_t> bcd);
    Bytes request_mode(std::uint8_t code, std::uint8_t filter, std::optional<bool> data);
    Bytes request_keyer(std::span<const std::uint8_t> body);
    Bytes request_voice_memory(std::uint8_t number);

    PeerRadio radio_;
    bool keyed_ = false;
};

// The bridge loop on an open port: drain reports, read 10 ms, answer whole frames, sleep 10 ms;
// ends at the stop flag or silently on a read error, releasing what its program keyed.
void run_cat_bridge(PeerLink link, SerialPort& port, LinkClock& clock);

// Opens the bridge port and starts the bridge on a detached thread. Gives the operator's error
// text when the port cannot be opened or the thread cannot start.
std::optional<std::string> start_cat_bridge(const std::string& port_name, std::uint32_t baud,
                                            PeerLink link);

// A starter for LinkContext that hands any failure text to `report`.
PeerStarter cat_bridge_starter(std::string port_name, std::uint32_t baud,
                               std::function<void(std::string)> report);

// The bridge port name as configured, trimmed; none when nothing but white space is left.
std::optional<std::string> bridge_port_name(const std::string& configured);

} // namespace kovarel
