#pragma once
// The call launcher's own text colours, one set for the light theme and one for the others.
#include "gui/app/theme.h"
#include "gui/app/theme_palette.h"

namespace kovarel {

struct KeyerColours {
    Rgb list_heading;     // "Mémoires d'Appel"
    Rgb editor_heading;   // "Configuration de la Mémoire #n"
    Rgb slot_text;        // a slot that is not selected
    Rgb selected_slot;    // the selected slot while stopped, on the selection highlight
    Rgb looping_slot;     // the selected slot while the loop runs
    Rgb routed_to_codec;  // routing status naming the transceiver's codec
    Rgb routed_elsewhere; // any other routing status
    Rgb stopped_status;   // "Boucle automatique en arrêt"
    Rgb transmit_status;  // "🔴 ÉMISSION EN COURS :"
    Rgb listen_status;    // "🔴 ÉCOUTE EN COURS :"
    Rgb error_line;       // "⚠️ ..."
};

const KeyerColours& keyer_colours(Theme theme);

} // namespace kovarel
