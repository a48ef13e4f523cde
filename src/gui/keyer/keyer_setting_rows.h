#pragma once
// The call launcher's remembered keys: five per slot, slot by slot, then the sound output.
#include "gui/app/setting_rows.h"
#include "gui/keyer/keyer_slot.h"

namespace kovarel {

// Read into `default_keyer_settings()`: a slot's missing or refused key keeps its default.
SettingRows<KeyerSettings> keyer_setting_rows();

} // namespace kovarel
