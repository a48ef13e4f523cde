#pragma once
// The transceiver state's remembered keys, in the groups the stored order places apart. The
// current frequency, mode, filter and data flag are the defaults of both VFOs' keys; once every
// key is read, the current values come from the active VFO.
#include "gui/app/radio_status.h"
#include "gui/app/setting_rows.h"

namespace kovarel {

// The current VFO's four keys, the tuning step, then the front panel's, reception's and noise
// filter's controls.
SettingRows<RadioStatus> current_vfo_rows();
// The spectrum stream: on or off, and its span.
SettingRows<RadioStatus> scope_stream_rows();
// The TX lock, the USB codec's controls, the active VFO, split, then each VFO's four keys.
SettingRows<RadioStatus> vfo_rows();
// The controls added to the table since the first layout.
SettingRows<RadioStatus> appended_control_rows();

} // namespace kovarel
