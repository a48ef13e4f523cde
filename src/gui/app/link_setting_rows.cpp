#include "gui/app/link_setting_rows.h"

namespace kovarel {

SettingRows<LinkSettings> link_model_rows() {
    return {{"selected_radio",
             [](LinkSettings& link, const std::string* text) {
                 link.model_index = 0;
                 if (text)
                     for (const RadioModel& model : radio_models)
                         if (model.short_name == *text) link.model_index = model.index;
                 link.baud_rate = link.model().default_baud;
             },
             [](const LinkSettings& link) { return std::string(link.model().short_name); }}};
}

SettingRows<LinkSettings> link_port_rows() {
    using L = LinkSettings;
    return {
        text_row<L>("port_name", &L::port_name),
        // Without the key the model's own rate stays.
        {"baud_rate",
         [](L& link, const std::string* text) {
             if (text) link.baud_rate = read_setting_u32(*text).value_or(115200);
         },
         [](const L& link) { return std::to_string(link.baud_rate); }},
    };
}

SettingRows<LinkSettings> link_service_rows() {
    using L = LinkSettings;
    return {
        text_row<L>("proxy_port_name", &L::bridge_port_name, ""),
        flag_row<L>("network_cat_enabled", &L::network_cat_enabled, false),
        // Port 0 would let the system pick one no client knows.
        number_row<L>("network_cat_port", &L::network_cat_port, std::uint16_t{4532}, {1, 65535}),
        flag_row<L>("connect_at_start", &L::connect_at_start, false),
    };
}

SettingRows<LinkSettings> transmit_timeout_rows() {
    return {{"tx_timeout_s",
             [](LinkSettings& link, const std::string* text) {
                 const std::optional<std::uint32_t> stored =
                     text ? read_setting_u32(*text) : std::nullopt;
                 link.tx_timeout_s = tx_timeout_from_setting(stored.value_or(tx_timeout_default_s));
             },
             [](const LinkSettings& link) { return std::to_string(link.tx_timeout_s); }}};
}

SettingRows<LinkSettings> network_link_rows() {
    using L = LinkSettings;
    return {
        // Only "1" is the network: any other text, as a missing key, is the USB port.
        {"link_kind",
         [](L& link, const std::string* text) {
             link.link_kind = text && *text == "1" ? LinkKind::Network : LinkKind::Usb;
         },
         [](const L& link) { return link.link_kind == LinkKind::Network ? "1" : "0"; }},
        text_row<L>("network_host", &L::network_host, ""),
        number_row<L>("network_control_port", &L::network_control_port,
                      network_control_port_default, {1, 65535}),
        text_row<L>("network_user", &L::network_user, ""),
    };
}

} // namespace kovarel
