#pragma once
// The call launcher as the console keeps it: the twenty slots and the output device, which are
// remembered, and the loop, player and file dialog of this run, which are not.
#include "gui/keyer/call_launcher.h"
#include "gui/keyer/keyer_slot.h"

namespace kovarel {

struct KeyerState {
    KeyerSettings settings;
    CallLauncher launcher;
};

} // namespace kovarel
