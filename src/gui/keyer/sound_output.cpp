#include "gui/keyer/sound_output.h"

#include <algorithm>

#include "gui/app/console_actions.h"
#include "gui/keyer/keyer_state.h"

namespace kovarel {

namespace {

constexpr std::string_view network_routing_prefix = "Audio réseau (";

std::string ascii_lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

std::string numbered_label(std::size_t index, const std::string& name) {
    return std::to_string(index + 1) + ". " + name;
}

// The index of the named device whose label is `chosen`.
std::optional<std::size_t> labelled_device(const std::string& chosen,
                                           const OutputDevices& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i] && numbered_label(i, *devices[i]) == chosen) return i;
    return std::nullopt;
}

OutputDevices present_devices(const ConsoleActions& console) {
    CallAudio* audio = console.services().audio.get();
    return audio ? audio->output_devices() : OutputDevices{};
}

} // namespace

std::vector<std::string> sound_output_labels(const OutputDevices& devices) {
    std::vector<std::string> labels{automatic_sound_output};
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i]) labels.push_back(numbered_label(i, *devices[i]));
    return labels;
}

std::optional<std::size_t> transceiver_codec(const OutputDevices& devices) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i]) continue;
        const std::string name = ascii_lower(*devices[i]);
        for (const char* mark : {"codec", "icom", "7300"})
            if (name.find(mark) != std::string::npos) return i;
    }
    return std::nullopt;
}

std::optional<OutputDevice> output_for_playback(const std::string& chosen,
                                                const OutputDevices& devices) {
    const std::optional<std::size_t> index = chosen == automatic_sound_output
                                                 ? transceiver_codec(devices)
                                                 : labelled_device(chosen, devices);
    if (!index) return std::nullopt;
    return OutputDevice{*index, *devices[*index]};
}

std::string routing_status_text(const std::string& chosen, const OutputDevices& devices,
                                const std::optional<std::string>& default_output) {
    if (chosen == automatic_sound_output) {
        if (const auto codec = transceiver_codec(devices))
            return "Auto (Icom) : " + *devices[*codec];
    } else if (const auto manual = labelled_device(chosen, devices)) {
        return "Manuel : " + *devices[*manual];
    }
    if (default_output) return "Système (Défaut) : " + *default_output;
    return "Aucune carte son détectée !";
}

std::string network_routing_text(const RadioModel& model) {
    return std::string(network_routing_prefix) + std::string(model.short_name) + ")";
}

bool routing_status_is_transceiver(const std::string& status) {
    return status.find("Icom") != std::string::npos || status.find("CODEC") != std::string::npos ||
           status.starts_with(network_routing_prefix);
}

void resolve_sound_output(KeyerState& keyer, ConsoleActions& console) {
    keyer.launcher.routed_over_network = console.link_settings().over_network();
    if (keyer.launcher.routed_over_network) {
        keyer.launcher.routing_status = network_routing_text(console.link_settings().model());
        return;
    }
    CallAudio* audio = console.services().audio.get();
    keyer.launcher.routing_status =
        routing_status_text(keyer.settings.chosen_device, present_devices(console),
                            audio ? audio->default_output_name() : std::nullopt);
}

void choose_sound_output(KeyerState& keyer, ConsoleActions& console, const std::string& label) {
    if (label == keyer.settings.chosen_device) return;
    keyer.settings.chosen_device = label;
    resolve_sound_output(keyer, console);
    console.save_all_settings();
}

void rescan_sound_outputs(KeyerState& keyer, ConsoleActions& console) {
    if (CallAudio* audio = console.services().audio.get()) audio->rescan();
    resolve_sound_output(keyer, console);
}

} // namespace kovarel
