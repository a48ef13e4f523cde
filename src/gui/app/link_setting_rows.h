#pragma once
// The link's remembered keys, in the groups the stored order places apart: the model, the port
// and its rate, the bridge and network services, the transmit time-out.
#include "gui/app/link_settings.h"
#include "gui/app/setting_rows.h"

namespace kovarel {

// `selected_radio`: a model also takes its baud rate, which `baud_rate` may then replace.
SettingRows<LinkSettings> link_model_rows();
// The port (read into the record's port, the first one listed) and the baud rate.
SettingRows<LinkSettings> link_port_rows();
// The bridge's port, the network CAT server and the connection at start.
SettingRows<LinkSettings> link_service_rows();
SettingRows<LinkSettings> transmit_timeout_rows();
// The network link: its kind (0 USB, 1 network), the radio's host, control port and user.
SettingRows<LinkSettings> network_link_rows();

} // namespace kovarel
