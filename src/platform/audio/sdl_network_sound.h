#pragma once
// The network link's sound on SDL2: the radio's audio played on an output device and an input
// device captured, both by SDL's callbacks straight into the streams given (the session's audio).
// The output list is the call launcher's; a device that cannot be opened is SDL's error text, and
// the other stream still opens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/call_audio.h"
#include "platform/audio/mono_sound_streams.h"

namespace kovarel {

struct NetworkSoundDevices {
    std::optional<OutputDevice> output{}; // the system's default when empty
    std::optional<std::string> input{};   // the system's default when empty
    bool capture = true;                  // the TX side; off when only listening
};

// Both streams, running until dropped.
class NetworkSound {
  public:
    virtual ~NetworkSound() = default;
};

struct NetworkSoundOpening {
    std::unique_ptr<NetworkSound> sound; // holds whichever stream opened
    std::optional<std::string> output_error;
    std::optional<std::string> capture_error;
};

NetworkSoundOpening open_network_sound(std::shared_ptr<MonoSoundStreams> audio,
                                       const NetworkSoundDevices& devices);

// The capture devices in SDL's order; an empty entry is a device whose name could not be read.
std::vector<std::optional<std::string>> capture_device_names();

} // namespace kovarel
