#pragma once
// The call launcher's sound on SDL2's audio subsystem, with MP3 files decoded by libmpg123.
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/call_audio.h"

namespace kovarel {

// SDL's audio subsystem, started by the first call that needs it and closed again by
// `close_until_needed` when no player is open: while it runs, its device watch wakes about once
// a second. A failed start is SDL's error text (no output device, and every playback fails with
// that library's message); `rescan` tries the start again.
std::shared_ptr<CallAudio> sdl_call_audio();

} // namespace kovarel
