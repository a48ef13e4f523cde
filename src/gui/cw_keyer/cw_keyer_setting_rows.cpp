#include "gui/cw_keyer/cw_keyer_setting_rows.h"

namespace kovarel {

SettingRows<CwKeyerSettings> cw_keyer_setting_rows() {
    // The rows keep views of the defaults' texts: those live as long as the program.
    static const CwKeyerSettings defaults = default_cw_keyer_settings();
    SettingRows<CwKeyerSettings> rows;
    for (std::size_t i = 0; i < cw_macro_count; ++i) {
        const std::string n = std::to_string(i + 1);
        const auto macro = [i](auto& k) -> auto& {
            return k.macros[i];
        };
        rows.push_back(text_row<CwKeyerSettings>(
            "cw_macro_label_" + n, [macro](auto& k) -> auto& { return macro(k).label; },
            defaults.macros[i].label));
        rows.push_back(text_row<CwKeyerSettings>(
            "cw_macro_text_" + n, [macro](auto& k) -> auto& { return macro(k).text; },
            defaults.macros[i].text));
    }
    rows.push_back(
        text_row<CwKeyerSettings>("station_callsign", &CwKeyerSettings::station_call, ""));
    rows.push_back(number_row<CwKeyerSettings>("cw_serial_number", &CwKeyerSettings::serial,
                                               std::uint32_t{1}, {1, 99'999}));
    return rows;
}

} // namespace kovarel
