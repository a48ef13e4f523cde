// What the configuration window changes besides plain field edits.
#include "gui/app/console_app.h"

namespace kovarel {

void ConsoleApp::refresh_serial_ports() {
    if (!services_.list_serial_ports) return;
    // The enumeration reports no failure of its own: what it finds is the new list, even none.
    serial_ports = services_.list_serial_ports();
}

void ConsoleApp::choose_model(std::uint8_t index) {
    if (index >= radio_models.size() || index == link.model_index) return;
    link.model_index = index;
    link.baud_rate = radio_models[index].default_baud;
}

} // namespace kovarel
