#pragma once
// The call launcher's sound on SDL2's audio subsystem, with MP3 files decoded by libmpg123.
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/call_audio.h"

namespace kovarel {

// Starts SDL's audio subsystem; the failure is SDL's error text (the console then runs with no
// output device, and every playback fails with that library's message).
std::shared_ptr<CallAudio> sdl_call_audio();

} // namespace kovarel
