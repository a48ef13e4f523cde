#include <iostream>

#include "database/station_database.h"
#include "gui/app/console_services.h"
#include "gui/scope/waterfall_history.h"
#include "platform/serial_port.h"

namespace kovarel {

ConsoleServices station_services() {
    ConsoleServices services;
    services.clock = steady_console_clock();
    services.init_and_load_memories = [] { return StationDatabase{}.init_and_load_memories(); };
    services.load_settings = [] { return StationDatabase{}.load_settings(); };
    // A failed save leaves the table as it was; nothing is shown.
    services.save_settings = [](std::span<const SettingPair> pairs) {
        (void)StationDatabase{}.save_settings(pairs);
    };
    services.list_serial_ports = [] { return list_serial_ports(); };
    services.waterfall_history_path = waterfall_history_file;
    services.resize_log = &std::cout;
    return services;
}

} // namespace kovarel
