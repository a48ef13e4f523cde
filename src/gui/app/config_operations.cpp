// What the configuration window changes besides plain field edits.
#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::refresh_serial_ports() {
    if (!services_.list_serial_ports) return;
    PortListResult found = services_.list_serial_ports();
    // A failed enumeration says nothing about the ports: the list shown stays. Like every port
    // refresh failure it is not shown.
    if (found.error) return;
    connection.serial_ports = std::move(found.ports);
}

void ConsoleApp::choose_model(std::uint8_t index) {
    if (index >= radio_models.size() || index == link.model_index) return;
    link.model_index = index;
    link.baud_rate = radio_models[index].default_baud;
}

} // namespace kovarel
