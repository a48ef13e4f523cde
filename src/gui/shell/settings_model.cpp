/*
 * Builds one table of rows that both loading and saving walk, so each key is read and written by
 * the same row. `rows_in_stored_order` joins the features' groups, `stored_order_fault` compares
 * the result with fixed anchors, and `stored_setting_rows` keeps the checked table.
 * `read_settings` finds keys by name, so the order of its input does not matter, while
 * `settings_pairs` follows the table's order. A new setting needs its row at the end and a
 * `settings_key_count` that agrees.
 */
#include "gui/shell/settings_model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "gui/app/desktop_setting_rows.h"
#include "gui/app/link_setting_rows.h"
#include "gui/app/network_audio_setting_rows.h"
#include "gui/app/radio_setting_rows.h"
#include "gui/keyer/keyer_setting_rows.h"
#include "gui/scope/waterfall_setting_rows.h"
#include "gui/station/cluster_setting_rows.h"
#include "gui/station/station_log_setting_rows.h"

namespace kovarel {

namespace {

using S = StoredSettings;

// The groups in the order the keys are stored: the first layout's 200 keys, then what was
// added since, each group at the end.
SettingRows<StoredSettings> rows_in_stored_order() {
    // `rows_within` turns rows on one member into rows on the whole `StoredSettings`; the network
    // audio rows go through it twice, as they sit inside `LinkSettings`. A member such as `link`
    // comes back several times because the order of these calls, not the struct's layout, sets the
    // stored positions.
    SettingRows<S> rows;
    append_rows(rows, rows_within(&S::link, link_model_rows()));
    append_rows(rows, rows_within(&S::desktop, theme_rows()));
    append_rows(rows, rows_within(&S::link, link_port_rows()));
    append_rows(rows, rows_within(&S::radio, current_vfo_rows()));
    append_rows(rows, rows_within(&S::desktop, shown_apart_rows()));
    append_rows(rows, rows_within(&S::radio, scope_stream_rows()));
    append_rows(rows, rows_within(&S::waterfall, waterfall_look_rows()));
    append_rows(rows, rows_within(&S::desktop, window_rows()));
    append_rows(rows, rows_within(&S::radio, vfo_rows()));
    append_rows(rows, rows_within(&S::keyer, keyer_setting_rows()));
    append_rows(rows, rows_within(&S::link, link_service_rows()));
    append_rows(rows, rows_within(&S::link, transmit_timeout_rows()));
    append_rows(rows, rows_within(&S::waterfall, spectrum_overlay_rows()));
    append_rows(rows, rows_within(&S::cluster, cluster_setting_rows()));
    append_rows(rows, rows_within(&S::station_log, station_log_setting_rows()));
    append_rows(rows, rows_within(&S::link, network_link_rows()));
    append_rows(rows, rows_within(&S::radio, appended_control_rows()));
    append_rows(rows, rows_within(&S::cw_keyer, cw_keyer_setting_rows()));
    append_rows(rows, rows_within(&S::link, rows_within(&LinkSettings::network_audio,
                                                        network_audio_setting_rows())));
    return rows;
}

// Where groups of the stored order begin. Keys never move: a new one goes at the end, after
// every anchor.
struct StoredAnchor {
    std::size_t index;
    std::string_view key;
};
constexpr std::size_t first_layout = 200;
// The 16 are the 1 + 3 + 4 + 4 + 4 keys counted in `settings_key_count`, so the appended controls
// begin at 216 and the CW keyer's keys follow the last of them.
constexpr std::size_t cw_keyer_group = first_layout + 16 + controls_in(ControlGroup::Appended);
constexpr std::size_t network_audio_group = cw_keyer_group + cw_keyer_setting_count;
constexpr std::array<StoredAnchor, 28> stored_anchors{{
    {0, "selected_radio"},
    {1, "selected_theme"},
    {2, "port_name"},
    {3, "baud_rate"},
    {4, "frequency"},
    {38, "vfo_window_width"},
    {60, "vfo_window_x"},
    {81, "csv_window_y"},
    {82, "tx_lock"},
    {95, "keyer_label_0"},
    {99, "keyer_mp3path_0"},
    {195, "keyer_chosen_device"},
    {196, "proxy_port_name"},
    {199, "connect_at_start"},
    {first_layout, "tx_timeout_s"},
    {first_layout + 1, "scope_band_plan_region"},
    {first_layout + 2, "scope_show_eibi"},
    {first_layout + 3, "scope_show_memories"},
    {first_layout + 4, "cluster_enabled"},
    {first_layout + 5, "cluster_host"},
    {first_layout + 6, "cluster_port"},
    {first_layout + 7, "cluster_callsign"},
    {first_layout + 8, "wsjtx_enabled"},
    {first_layout + 12, "link_kind"},
    {first_layout + 16, "cw_keyer_speed"},
    {cw_keyer_group, "cw_macro_label_1"},
    {cw_keyer_group + 2 * cw_macro_count, "station_callsign"},
    {network_audio_group, "network_rx_codec"},
}};
// Together with the row count tested first in `stored_order_fault`, this keeps
// `rows[anchor.index]` in range.
static_assert(std::ranges::all_of(stored_anchors,
                                  [](const StoredAnchor& a) {
                                      return a.index < settings_key_count;
                                  }),
              "every anchor among the stored keys");

} // namespace

// Anchors catch what the count misses: a row added between keys 4 and 38 with another dropped at
// the end keeps the total, but "vfo_window_width" is then no longer key 38.
std::optional<std::string> stored_order_fault(const SettingRows<StoredSettings>& rows) {
    if (rows.size() != settings_key_count)
        return std::to_string(rows.size()) + " keys, " + std::to_string(settings_key_count) +
               " stored";
    // The views point into `rows`, which outlives the set. Two rows with one key would read the
    // same text and write two pairs.
    std::set<std::string_view> keys;
    for (const SettingRow<S>& row : rows)
        if (!keys.insert(row.key).second) return "\"" + row.key + "\" twice";
    for (const StoredAnchor& anchor : stored_anchors)
        if (rows[anchor.index].key != anchor.key)
            return "\"" + std::string(anchor.key) + "\" is not key " + std::to_string(anchor.index);
    return std::nullopt;
}

const SettingRows<StoredSettings>& stored_setting_rows() {
    // The lambda runs at the first call only, and other threads calling meanwhile wait for it;
    // later calls return the table unchecked.
    static const SettingRows<S> rows = [] {
        SettingRows<S> built = rows_in_stored_order();
        if (const std::optional<std::string> fault = stored_order_fault(built)) {
            std::fprintf(stderr, "settings rows out of the stored order: %s\n", fault->c_str());
            std::abort();
        }
        return built;
    }();
    return rows;
}

StoredSettings read_settings(const SettingsMap& table, std::string_view default_port_name) {
    // What a row without a default of its own keeps when its key is missing: the first listed
    // port, the first-run desktop, the call slots' defaults.
    StoredSettings s;
    s.link.port_name = std::string(default_port_name);
    s.desktop = default_desktop();
    s.keyer = default_keyer_settings();
    s.cw_keyer = default_cw_keyer_settings();
    // A missing key reaches its row as a null pointer. Keys that no row names are ignored, so they
    // are not in the next `settings_pairs` list either.
    for (const SettingRow<S>& row : stored_setting_rows()) {
        const auto it = table.find(row.key);
        row.read(s, it == table.end() ? nullptr : &it->second);
    }
    // Must follow the loop: before it, the active VFO would not yet hold the values just read.
    s.radio.load_current_from_active_vfo();
    return s;
}

std::vector<SettingPair> settings_pairs(const StoredSettings& s) {
    const SettingRows<S>& rows = stored_setting_rows();
    std::vector<SettingPair> pairs;
    pairs.reserve(rows.size());
    for (const SettingRow<S>& row : rows)
        pairs.emplace_back(row.key, row.write(s));
    return pairs;
}

} // namespace kovarel
