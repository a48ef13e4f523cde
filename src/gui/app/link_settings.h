#pragma once
// What the operator configures about the connection.
#include <cstdint>
#include <string>

#include "gui/app/network_audio_settings.h"
#include "radio/radio_model.h"

namespace kovarel {

inline constexpr const char* fallback_port_name = "COM3";

// The transmit time-out: seconds of continuous transmission before the worker cuts it, 0 off.
inline constexpr std::uint32_t tx_timeout_default_s = 300;
inline constexpr std::uint32_t tx_timeout_min_s = 10;
inline constexpr std::uint32_t tx_timeout_max_s = 3600;
// A stored value outside the range (0 aside) takes the default: a time-out of 2 s would cut
// every over, one of a day would never help.
constexpr std::uint32_t tx_timeout_from_setting(std::uint32_t stored) {
    return stored == 0 || (stored >= tx_timeout_min_s && stored <= tx_timeout_max_s)
               ? stored
               : tx_timeout_default_s;
}

// How the console reaches the radio: its USB serial port, or its network port (LAN or WiFi).
enum class LinkKind : std::uint8_t { Usb = 0, Network = 1 };

inline constexpr std::uint16_t network_control_port_default = 50001;

struct LinkSettings {
    std::string port_name = fallback_port_name;
    std::uint32_t baud_rate = 115200;
    std::uint8_t model_index = 0; // into radio_models
    std::string bridge_port_name; // empty: no bridge
    // The network CAT server on 127.0.0.1, started with each connection when enabled.
    bool network_cat_enabled = false;
    std::uint16_t network_cat_port = 4532;
    // Connect as soon as the console has started (the demo's folder sets it; no window does).
    bool connect_at_start = false;
    std::uint32_t tx_timeout_s = tx_timeout_default_s;
    // The network link: the radio's host name or IPv4 address, its control port and the user
    // of its network settings. The password is never one of these: it lives in the system's
    // credential store, or in this session's memory.
    LinkKind link_kind = LinkKind::Usb;
    std::string network_host;
    std::uint16_t network_control_port = network_control_port_default;
    std::string network_user;
    NetworkAudioSettings network_audio;

    const RadioModel& model() const { return radio_model_at(model_index); }
    // The network is used only with a model that has a network port.
    bool over_network() const { return link_kind == LinkKind::Network && model().has_network; }

    friend bool operator==(const LinkSettings&, const LinkSettings&) = default;
};

} // namespace kovarel
