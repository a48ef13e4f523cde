#pragma once
// The console's services for the station: memories.db in the working directory, the system
// clock, the machine's serial ports, the real link worker and CAT bridge, waterfall_history.bin
// and standard output.
#include "gui/app/console_services.h"

namespace kovarel {

ConsoleServices station_services();

} // namespace kovarel
