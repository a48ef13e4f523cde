#pragma once
// The check for a newer installer, run before any window exists.
#include "main/version.h"

namespace kovarel {

enum class UpdateDecision {
    Continue,      // start the console
    ExitForUpdate, // the operator accepted a newer installer: end the process with status 0
};

// Looks for an installer newer than `installed`. For now no download page is consulted and the
// answer is always to continue.
UpdateDecision check_for_update(const ProgramVersion& installed);

} // namespace kovarel
