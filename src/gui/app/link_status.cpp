#include "gui/app/link_status.h"

#include "gui/app/console_app.h"

namespace kovarel {

LinkStatusText link_status_text(const ConsoleApp& app) {
    // Over the network the radio is named by its host; over USB by its port.
    const bool network = app.link.over_network();
    const std::string& place = network ? app.link.network_host : app.link.port_name;
    if (!app.connection.link_up) return {"OFFLINE (Prêt sur " + place + ")", {220, 220, 220}};
    if (!app.connection.transceiver_on)
        return {"ONLINE (" + place + " Connecté - Poste OFF)", {255, 145, 0}};
    const std::string reached =
        network ? place : place + " @ " + std::to_string(app.link.baud_rate) + " bauds";
    return {"ONLINE (" + std::string(app.link.model().display_name) + " : " + reached + ")",
            {0, 255, 0}};
}

std::string network_session_text(const ConsoleApp& app) {
    const std::shared_ptr<net::CivPipe>& session = app.connection.network_session;
    if (app.connection.password_asked) return "Saisissez le mot de passe puis connectez";
    if (!session) return "Aucune session";
    const net::SessionOutcome outcome = session->outcome();
    if (const auto* failure = std::get_if<net::SessionFailure>(&outcome)) return failure->text;
    if (!app.connection.link_up) return "Session terminée";
    if (const auto* radio = std::get_if<net::RadioIdentity>(&outcome))
        return "Session ouverte avec " + radio->name + " (" + radio->address + ")";
    return "Connexion à " + app.link.network_host + ":" +
           std::to_string(app.link.network_control_port) + "…";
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
