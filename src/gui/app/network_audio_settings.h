#pragma once
// What the operator chooses about the network link's audio: the format the radio is asked to
// send, where it is played and how loud, where the transmit audio is captured and at what rate.
// Over USB none of it is used: the radio's own sound card carries the audio.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "comm/network/audio_format.h"

namespace kovarel {

// Light on WiFi and one packet a frame; 48 kHz is for digital-mode fidelity.
inline constexpr net::AudioFormat network_rx_default{net::AudioCodec::Pcm16, 16000};
inline constexpr std::uint32_t network_tx_rate_default = 16000;

struct NetworkAudioSettings {
    net::AudioCodec rx_codec = network_rx_default.codec;
    std::uint32_t rx_rate = network_rx_default.rate;
    std::string output_device; // empty: the system's default output
    float rx_volume = 1.0f;    // 0..1
    bool rx_muted = false;
    std::string input_device; // empty: the system's default input
    std::uint32_t tx_rate = network_tx_rate_default;

    net::AudioFormat rx_format() const { return {rx_codec, rx_rate}; }
    // TX is always PCM16 mono: the radios refuse a stereo TX codec and take PCM16 everywhere.
    net::AudioFormat tx_format() const { return {net::AudioCodec::Pcm16, tx_rate}; }

    friend bool operator==(const NetworkAudioSettings&, const NetworkAudioSettings&) = default;
};

// The codec's name in the settings table and in the configuration window's list.
std::string_view codec_setting_name(net::AudioCodec codec);
std::optional<net::AudioCodec> codec_from_setting_name(std::string_view name);

} // namespace kovarel
