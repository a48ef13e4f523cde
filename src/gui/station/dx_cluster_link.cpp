#include "gui/station/dx_cluster_link.h"

namespace kovarel {

void stop_cluster(DxClusterLink& link) {
    // The receiver goes first: a thread still in an address lookup when the client lets go of
    // it then finds nobody to send to, and ends.
    link.messages.release();
    link.client.reset();
    link.state = {ClusterPhase::Stopped, cluster_stopped_text, {}};
}

bool follow_cluster_settings(DxClusterLink& link, const std::function<void()>& wake) {
    const bool asked = link.restart_asked;
    link.restart_asked = false;
    if (!link.choice.enabled) {
        if (!link.active) return false;
        link.active = false;
        stop_cluster(link);
        return true;
    }
    if (link.active && !asked) return false;
    if (link.active && link.client && link.choice.settings == link.running) return false;
    link.active = true;
    if (link.client) stop_cluster(link);
    if (auto problem = cluster_settings_problem(link.choice.settings)) {
        link.state = {ClusterPhase::Stopped, cluster_stopped_text, *problem};
        return true;
    }
    auto [sender, receiver] = ClusterQueue::create();
    link.messages = std::move(receiver);
    link.running = link.choice.settings;
    link.client = std::make_unique<ClusterClient>(link.choice.settings, std::move(sender), wake);
    link.state = {ClusterPhase::Connecting, cluster_connecting_text(link.choice.settings), {}};
    return true;
}

bool drain_cluster_messages(DxClusterLink& link, SpotInstant now) {
    bool changed = link.spots.expire(now);
    if (!link.messages) return changed;
    while (auto message = link.messages.try_receive()) {
        changed = true;
        if (auto* spot = std::get_if<DxSpot>(&*message))
            link.spots.add(std::move(*spot), now);
        else
            link.state = std::get<ClusterState>(std::move(*message));
    }
    return changed;
}

void step_dx_cluster(DxClusterLink& link, SpotInstant now, ViewportHost& host) {
    if (!link.redraw) link.redraw = host.redraw_handle();
    bool changed = follow_cluster_settings(link, link.redraw);
    changed = drain_cluster_messages(link, now) || changed;
    if (changed) host.request_redraw();
    if (const auto expiry = next_spot_expiry(link.spots))
        host.request_redraw_after(std::chrono::ceil<std::chrono::milliseconds>(*expiry - now));
}

std::optional<SpotInstant> next_spot_expiry(const DxSpotList& spots) {
    if (spots.empty()) return std::nullopt;
    return spots.spots().front().received + spot_lifetime;
}

} // namespace kovarel
