#include "gui/app/link_status.h"

#include "gui/app/console_app.h"

namespace kovarel {

LinkStatusText link_status_text(const ConsoleApp& app) {
    const std::string& port = app.link.port_name;
    if (!app.connection.link_up) return {"OFFLINE (Prêt sur " + port + ")", {220, 220, 220}};
    if (!app.connection.transceiver_on)
        return {"ONLINE (" + port + " Connecté - Poste OFF)", {255, 145, 0}};
    return {"ONLINE (" + std::string(app.link.model().display_name) + " : " + port + " @ " +
                std::to_string(app.link.baud_rate) + " bauds)",
            {0, 255, 0}};
}

bool transceiver_on_line(const ConsoleLink& connection) {
    return connection.link_up && connection.transceiver_on;
}

bool transceiver_on_line(const ConsoleApp& app) {
    return transceiver_on_line(app.connection);
}

bool link_lamp_green(const ConsoleApp& app) {
    return transceiver_on_line(app);
}

} // namespace kovarel
