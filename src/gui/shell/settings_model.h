#pragma once
// The settings the console remembers between runs: every feature's rows put in the stored
// order, read from the table's key/value texts with their defaults, and written as the ordered
// list of pairs of each save.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/app/desktop_state.h"
#include "gui/app/link_settings.h"
#include "gui/app/network_audio_setting_rows.h"
#include "gui/app/radio_status.h"
#include "gui/app/setting_rows.h"
#include "gui/cw_keyer/cw_keyer_setting_rows.h"
#include "gui/keyer/keyer_slot.h"
#include "gui/scope/waterfall_settings.h"
#include "gui/station/dx_cluster_link.h"
#include "gui/station/station_log_state.h"

namespace kovarel {

using SettingsMap = std::unordered_map<std::string, std::string>;
using SettingPair = std::pair<std::string, std::string>;

// Every remembered value, as the console holds it.
struct StoredSettings {
    LinkSettings link;
    RadioStatus radio;
    WaterfallSettings waterfall;
    DesktopState desktop;
    KeyerSettings keyer;
    ClusterChoice cluster;
    StationLogChoice station_log;
    CwKeyerSettings cw_keyer;

    friend bool operator==(const StoredSettings&, const StoredSettings&) = default;
};

// The 200 keys of the first layout, the transmit time-out, the spectrum's three overlay keys,
// the DX cluster's four, the station log's four, the network link's four, then the controls
// added since, the CW keyer's keys and the network audio's.
inline constexpr std::size_t settings_key_count =
    200 + 1 + 3 + 4 + 4 + 4 + controls_in(ControlGroup::Appended) + cw_keyer_setting_count +
    network_audio_setting_count;

// Reads every key by its form; missing or invalid values take their defaults. The current
// frequency, mode, filter and data flag come from the active VFO.
StoredSettings read_settings(const SettingsMap& table, std::string_view default_port_name);

// The (key, text) pairs in the order they are written.
std::vector<SettingPair> settings_pairs(const StoredSettings& settings);

// Every feature's rows in the stored order. Built once; a table that breaks the stored order
// stops the program at its first use, before a single key is read or written.
const SettingRows<StoredSettings>& stored_setting_rows();

// What breaks the stored order in `rows`, if anything: not `settings_key_count` rows, a key
// twice, or a group that does not begin where the settings tables have it.
std::optional<std::string> stored_order_fault(const SettingRows<StoredSettings>& rows);

} // namespace kovarel
