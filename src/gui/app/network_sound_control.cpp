// The network link's sound, opened with the connection and closed with it: the radio's audio
// on the output chosen, the TX audio from the input chosen, in the formats chosen.
#include <algorithm>

#include "gui/app/console_app.h"

namespace kovarel {

namespace {
constexpr const char* output_failed_prefix = "Sortie audio réseau indisponible : ";
constexpr const char* input_failed_prefix = "Entrée audio réseau indisponible (rien n'est émis) : ";

// The output of that name in the call launcher's list (its place there tells apart two of the
// same name); one no longer listed is still asked for by name.
std::optional<OutputDevice> chosen_output(const std::string& name, CallAudio* audio) {
    if (name.empty()) return std::nullopt;
    if (audio) {
        const std::vector<std::optional<std::string>> devices = audio->output_devices();
        const auto found = std::find(devices.begin(), devices.end(), name);
        if (found != devices.end())
            return OutputDevice{static_cast<std::size_t>(found - devices.begin()), name};
    }
    return OutputDevice{0, name};
}
} // namespace

std::shared_ptr<net::NetworkAudio> ConsoleApp::prepare_network_audio() {
    const NetworkAudioSettings& chosen = link.network_audio;
    connection.network_audio = std::make_shared<net::NetworkAudio>(
        chosen.rx_format(), chosen.tx_format(), connection.transmit_gate);
    connection.network_audio->set_volume(chosen.rx_volume);
    connection.network_audio->set_muted(chosen.rx_muted);
    return connection.network_audio;
}

void ConsoleApp::open_network_sound() {
    connection.network_sound.reset();
    if (!link.over_network() || !connection.network_audio || !services_.open_network_sound) return;
    const NetworkAudioSettings& chosen = link.network_audio;
    NetworkSoundDevices devices;
    devices.output = chosen_output(chosen.output_device, services_.audio.get());
    if (!chosen.input_device.empty()) devices.input = chosen.input_device;
    NetworkSoundOpening opening = services_.open_network_sound(connection.network_audio, devices);
    connection.network_sound = std::move(opening.sound);
    // Said where the link's messages are, and on the error output: a capture that failed sends
    // nothing, and the operator must know why the radio stays silent on the air.
    std::string said;
    if (opening.output_error) said = output_failed_prefix + *opening.output_error;
    if (opening.capture_error)
        said += (said.empty() ? "" : " ; ") + (input_failed_prefix + *opening.capture_error);
    if (said.empty()) return;
    message = said;
    if (services_.error_log) *services_.error_log << said << std::endl;
}

} // namespace kovarel
