#pragma once
// What the configuration window's network audio rows offer and show, as texts: the device
// lists (the system's default first), the formats, and the figures of the audio under way (the
// rate the radio really sends, a mismatch said, the jitter buffer's depth, late and lost frames).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/network/network_audio.h"

namespace kovarel {

inline constexpr const char* system_default_device = "Défaut du système";

// One entry of a device list: the name kept in the settings (empty: the system's default) and
// the label shown.
struct DeviceChoice {
    std::string name;
    std::string label;
    friend bool operator==(const DeviceChoice&, const DeviceChoice&) = default;
};

// The system's default, then each named device in the library's order (an unnamed one cannot be
// asked for again, so it is not offered); a chosen device no longer present stays offered, so
// the list still shows what the settings hold.
std::vector<DeviceChoice> device_choices(const std::vector<std::optional<std::string>>& devices,
                                         const std::string& chosen);
std::string device_label(const std::string& chosen);

std::string codec_label(net::AudioCodec codec);
std::string rate_label(std::uint32_t rate); // "16 kHz"

struct NetworkAudioReadout {
    std::string rate_line;
    bool rate_mismatch = false; // the rate line is a warning
    std::string buffer_line;
};

NetworkAudioReadout network_audio_readout(const net::NetworkAudioFigures& figures);

} // namespace kovarel
