#pragma once
// The call launcher's state beside its twenty slots: the slot being edited and looped, the
// beacon cycle's phase, the player of the current call, the routing status and the line of the
// last playback or file error. None of it is remembered between runs.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gui/app/console_clock.h"
#include "platform/audio/call_audio.h"

namespace kovarel {

enum class BeaconPhase { Starting, Transmitting, Listening };

// The answer of a file dialog running on its own thread, taken by the frame.
struct Mp3Choice {
    std::size_t slot = 0; // the slot selected when the dialog opened: the answer goes there
    std::mutex lock;
    bool answered = false;
    std::optional<std::string> path; // none: cancelled
};

struct CallLauncher {
    std::size_t selected = 0;
    bool running = false;
    BeaconPhase phase = BeaconPhase::Starting;
    ConsoleInstant phase_start{};
    ConsoleDuration phase_length{};
    std::unique_ptr<SoundPlayer> player; // the current call's stream, only while transmitting
    std::optional<std::string> error_line;
    std::string routing_status = "Recherche...";
    // The routing status was read from the machine's devices since the window last opened; the
    // sound library stays closed while neither the window nor a call needs it.
    bool sound_in_use = false;
    // The routing status was read for the network link's TX audio rather than a sound card.
    bool routed_over_network = false;
    std::shared_ptr<Mp3Choice> pending_choice; // a file dialog is open
    std::function<void()> wake;                // asks the host for a frame, from any thread
};

} // namespace kovarel
