#include "gui/station/station_log_setting_rows.h"

namespace kovarel {

SettingRows<StationLogChoice> station_log_setting_rows() {
    using C = StationLogChoice;
    return {
        flag_row<C>("wsjtx_enabled", &C::wsjtx_enabled, true),
        number_row<C>("wsjtx_port", &C::wsjtx_port, wsjtx_default_port, {1, 65535}),
        text_row<C>("wsjtx_group", &C::wsjtx_group, ""),
        text_row<C>("log_digital_mode", &C::digital_mode, "FT8"),
    };
}

} // namespace kovarel
