#include "gui/app/network_audio_readout.h"

#include <algorithm>

namespace kovarel {

namespace {
// 32000 as "32 000": the French grouping.
std::string grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += " ";
        out += digits[i];
    }
    return out;
}
} // namespace

std::vector<DeviceChoice> device_choices(const std::vector<std::optional<std::string>>& devices,
                                         const std::string& chosen) {
    std::vector<DeviceChoice> choices{{"", system_default_device}};
    for (const std::optional<std::string>& name : devices)
        if (name && !name->empty() &&
            std::none_of(choices.begin(), choices.end(),
                         [&](const DeviceChoice& c) { return c.name == *name; }))
            choices.push_back({*name, *name});
    if (!chosen.empty() && std::none_of(choices.begin(), choices.end(),
                                        [&](const DeviceChoice& c) { return c.name == chosen; }))
        choices.push_back({chosen, chosen + " (absent)"});
    return choices;
}

std::string device_label(const std::string& chosen) {
    return chosen.empty() ? system_default_device : chosen;
}

std::string codec_label(net::AudioCodec codec) {
    return codec == net::AudioCodec::Ulaw ? "µ-law 8 bits" : "PCM 16 bits";
}

std::string rate_label(std::uint32_t rate) {
    return std::to_string(rate / 1000) + " kHz";
}

NetworkAudioReadout network_audio_readout(const net::NetworkAudioFigures& figures) {
    NetworkAudioReadout readout;
    const std::string expected = grouped(figures.expected_rx_rate) + " o/s";
    if (!figures.measured_rx_rate)
        readout.rate_line = "Débit reçu : mesure en cours (attendu " + expected + ")";
    else if (figures.rate_mismatch)
        readout.rate_line = "Débit reçu : " + grouped(*figures.measured_rx_rate) +
                            " o/s au lieu de " + expected +
                            " : la radio n'envoie pas le format demandé";
    else
        readout.rate_line = "Débit reçu : " + grouped(*figures.measured_rx_rate) +
                            " o/s (attendu " + expected + ")";
    readout.rate_mismatch = figures.rate_mismatch;
    readout.buffer_line = "Tampon : " + std::to_string(figures.jitter_depth.count()) +
                          " ms, trames en retard : " + grouped(figures.jitter.late_packets) +
                          ", perdues : " + grouped(figures.jitter.lost_packets);
    return readout;
}

} // namespace kovarel
