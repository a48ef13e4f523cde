#pragma once
// Whether the transceiver is on line, and the main bar's link lamp and status text.
#include <string>

#include "gui/app/console_link.h"
#include "gui/app/theme_palette.h"

namespace kovarel {

class ConsoleApp;

struct LinkStatusText {
    std::string text;
    Rgb colour;
};

// "OFFLINE (Prêt sur COM3)", "ONLINE (COM3 Connecté - Poste OFF)" or
// "ONLINE (Icom IC-7300 : COM3 @ 115200 bauds)".
LinkStatusText link_status_text(const ConsoleApp& app);

// The link is up and the transceiver has answered since: commands are sent only then.
bool transceiver_on_line(const ConsoleLink& connection);
// The network session's state for the configuration window's line.
std::string network_session_text(const ConsoleApp& app);
bool transceiver_on_line(const ConsoleApp& app);

// Green while the link is up and the transceiver on, red otherwise.
bool link_lamp_green(const ConsoleApp& app);

} // namespace kovarel
