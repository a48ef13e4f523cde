// After a settings import: the port name, baud rate, dial frequency and TX lock of the imported
// table take effect at once; the other keys at the next start.
#include <limits>

#include "gui/shell/console_shell.h"
#include "gui/station/csv_actions.h"
#include "gui/station/station_tuning.h"
#include "support/decimal_numbers.h"

namespace kovarel {

void ConsoleShell::settings_imported(const SettingsMap& table) {
    if (const auto port = table.find("port_name"); port != table.end())
        link.port_name = port->second;
    if (const auto baud = table.find("baud_rate"); baud != table.end()) {
        const std::optional<std::uint64_t> value = parse_unsigned_decimal(baud->second);
        if (value && *value <= std::numeric_limits<std::uint32_t>::max())
            link.baud_rate = static_cast<std::uint32_t>(*value);
    }
    if (const auto frequency = table.find("frequency"); frequency != table.end()) {
        if (const std::optional<std::int64_t> hz = parse_i64_decimal(frequency->second))
            set_dial_frequency(station, *this, *hz < 0 ? 0 : static_cast<std::uint64_t>(*hz));
    }
    if (const auto lock = table.find("tx_lock"); lock != table.end())
        radio.tx_lock = lock->second == "1";
}

} // namespace kovarel
