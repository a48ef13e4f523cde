#include "gui/keyer/keyer_setting_rows.h"

namespace kovarel {

SettingRows<KeyerSettings> keyer_setting_rows() {
    constexpr SettingRange<float> transmit_range{min_call_seconds, max_transmit_seconds};
    constexpr SettingRange<float> listen_range{min_call_seconds, max_listen_seconds};
    SettingRows<KeyerSettings> rows;
    for (std::size_t i = 0; i < keyer_slot_count; ++i) {
        const std::string n = std::to_string(i);
        const auto slot = [i](auto& keyer) -> auto& {
            return keyer.slots[i];
        };
        append_rows(
            rows,
            {
                text_row<KeyerSettings>(
                    "keyer_label_" + n, [slot](auto& k) -> auto& { return slot(k).label; }),
                number_row<KeyerSettings>(
                    "keyer_duration_" + n, [slot](auto& k) -> auto& { return slot(k).duration_s; },
                    std::nullopt, transmit_range),
                number_row<KeyerSettings>(
                    "keyer_interval_" + n, [slot](auto& k) -> auto& { return slot(k).interval_s; },
                    std::nullopt, listen_range),
                flag_row<KeyerSettings>(
                    "keyer_datamode_" + n, [slot](auto& k) -> auto& { return slot(k).data_mode; }),
                text_row<KeyerSettings>(
                    "keyer_mp3path_" + n, [slot](auto& k) -> auto& { return slot(k).mp3_path; }),
            });
    }
    rows.push_back(text_row<KeyerSettings>("keyer_chosen_device", &KeyerSettings::chosen_device,
                                           automatic_sound_output));
    return rows;
}

} // namespace kovarel
