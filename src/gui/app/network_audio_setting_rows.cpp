/*
 * Lists how each choice about the network link's audio passes between its text in the settings
 * table and NetworkAudioSettings. Each reader here has a default, so reading the rows overwrites
 * every listed field, and nothing of the record's earlier values survives a missing key.
 */
#include "gui/app/network_audio_setting_rows.h"

namespace kovarel {

namespace {

using A = NetworkAudioSettings;

// A rate the radios take (8, 16, 24 or 48 kHz); anything else, as a missing key, the default.
SettingRow<A> rate_row(std::string key, std::uint32_t A::*field, std::uint32_t fallback) {
    return {std::move(key),
            [field, fallback](A& audio, const std::string* text) {
                const std::optional<std::uint32_t> rate =
                    text ? read_setting_u32(*text) : std::nullopt;
                // The optional is tested before it is dereferenced, so a missing key and an
                // unreadable number both end at the fallback.
                audio.*field = rate && net::is_audio_rate(*rate) ? *rate : fallback;
            },
            [field](const A& audio) { return std::to_string(audio.*field); }};
}

std::string_view codec_name(net::AudioCodec codec) {
    return codec_setting_name(codec);
}

} // namespace

std::string_view codec_setting_name(net::AudioCodec codec) {
    return codec == net::AudioCodec::Ulaw ? "ulaw" : "pcm16";
}

// The match is exact, case included: "ULAW" gives no codec, and choice_row then takes
// network_rx_default.codec.
std::optional<net::AudioCodec> codec_from_setting_name(std::string_view name) {
    if (name == "pcm16") return net::AudioCodec::Pcm16;
    if (name == "ulaw") return net::AudioCodec::Ulaw;
    return std::nullopt;
}

SettingRows<NetworkAudioSettings> network_audio_setting_rows() {
    // Keep network_audio_setting_count at the number of rows listed here, now 7.
    return {
        choice_row<A>("network_rx_codec", &A::rx_codec, network_rx_default.codec,
                      network_rx_default.codec, &codec_from_setting_name, &codec_name),
        rate_row("network_rx_rate", &A::rx_rate, network_rx_default.rate),
        text_row<A>("network_output_device", &A::output_device, ""),
        number_row<A>("network_rx_volume", &A::rx_volume, 1.0f, {0.0f, 1.0f}),
        flag_row<A>("network_rx_muted", &A::rx_muted, false),
        text_row<A>("network_input_device", &A::input_device, ""),
        rate_row("network_tx_rate", &A::tx_rate, network_tx_rate_default),
    };
}

} // namespace kovarel
