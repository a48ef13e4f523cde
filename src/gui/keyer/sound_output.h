#pragma once
// Which sound card the call launcher plays into: the operator's choice by label, the
// transceiver's own codec found by name, or the system's default output.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/call_audio.h"
#include "radio/radio_model.h"

namespace kovarel {

class ConsoleActions;
struct KeyerState;

// The output devices in the audio library's order; an empty entry could not be named.
using OutputDevices = std::vector<std::optional<std::string>>;

// "Sélection automatique", then "{n}. {name}" for each named device, n counted from 1 over
// every device (an unnamed one keeps its number but is not offered).
std::vector<std::string> sound_output_labels(const OutputDevices& devices);

// The first named device whose name holds "codec", "icom" or "7300", whatever the ASCII case.
std::optional<std::size_t> transceiver_codec(const OutputDevices& devices);

// The device to open for `chosen`: the codec for the automatic choice, else the device whose
// label is exactly `chosen`. None: play on the system's default output.
std::optional<OutputDevice> output_for_playback(const std::string& chosen,
                                                const OutputDevices& devices);

// The status shown after "Statut routage :".
std::string routing_status_text(const std::string& chosen, const OutputDevices& devices,
                                const std::optional<std::string>& default_output);

// Over the network the call goes into the link's TX audio: "Audio réseau (IC-705)", the model's
// short name as the link's model gives it.
std::string network_routing_text(const RadioModel& model);

// Green when the status names the transceiver's codec or its network audio, orange otherwise.
bool routing_status_is_transceiver(const std::string& status);

// The console's routing status recomputed from its link (the network's TX audio), else its
// chosen output and the devices now present.
void resolve_sound_output(KeyerState& keyer, ConsoleActions& console);
// A choice in the list: a different one is resolved and every setting saved.
void choose_sound_output(KeyerState& keyer, ConsoleActions& console, const std::string& label);
// "🔄": the devices read again, then resolved.
void rescan_sound_outputs(KeyerState& keyer, ConsoleActions& console);

} // namespace kovarel
