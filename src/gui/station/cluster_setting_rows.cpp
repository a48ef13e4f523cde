#include "gui/station/cluster_setting_rows.h"

namespace kovarel {

SettingRows<ClusterChoice> cluster_setting_rows() {
    using C = ClusterChoice;
    return {
        flag_row<C>("cluster_enabled", &C::enabled, false),
        text_row<C>(
            "cluster_host", [](auto& c) -> auto& { return c.settings.host; }, ""),
        // Port 0 reaches no cluster.
        number_row<C>("cluster_port", [](auto& c) -> auto& { return c.settings.port; },
                      cluster_default_port, {1, 65535}),
        text_row<C>(
            "cluster_callsign", [](auto& c) -> auto& { return c.settings.callsign; }, ""),
    };
}

} // namespace kovarel
