#pragma once
// The station log's remembered keys, stored after the DX cluster's.
#include "gui/app/setting_rows.h"
#include "gui/station/station_log_state.h"

namespace kovarel {

SettingRows<StationLogChoice> station_log_setting_rows();

} // namespace kovarel
