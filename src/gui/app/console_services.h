#pragma once
// What the console needs from outside: time, the settings table, the station store, the serial
// port list and its output files. The program uses the station's real ones; tests pass their own.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "database/station_records.h"
#include "gui/app/console_clock.h"
#include "gui/app/settings_model.h"

namespace kovarel {

struct ConsoleServices {
    std::shared_ptr<ConsoleClock> clock;
    // Opens or creates the station store and gives the memory list.
    std::function<std::vector<MemoryRecord>()> init_and_load_memories;
    // The whole settings table; empty when it is empty or cannot be read.
    std::function<SettingsMap()> load_settings;
    // Writes all pairs in one transaction; a failure leaves the table as it was.
    std::function<void(std::span<const SettingPair>)> save_settings;
    // The serial ports present, in the system's order.
    std::function<std::vector<std::string>()> list_serial_ports;
    std::filesystem::path waterfall_history_path;
    std::ostream* resize_log = nullptr; // receives the "Resize ..." lines; none: not written
};

// The console's services for the station: memories.db in the working directory, the system
// clock, the machine's serial ports, waterfall_history.bin and standard output.
ConsoleServices station_services();

} // namespace kovarel
