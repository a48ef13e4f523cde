#pragma once
// The CW keyer's saved values, one row per key: the ten macros' labels and texts, the station's
// call and the next serial number.
#include "gui/app/setting_rows.h"
#include "gui/cw_keyer/cw_keyer_state.h"

namespace kovarel {

SettingRows<CwKeyerSettings> cw_keyer_setting_rows();

inline constexpr std::size_t cw_keyer_setting_count = 2 * cw_macro_count + 2;

} // namespace kovarel
