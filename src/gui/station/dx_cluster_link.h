#pragma once
// The console's side of the DX-cluster client: the settings the configuration window edits,
// the running client and its queue, the state text it last sent, and the spots it brought.
// The spectrum's markers and the "SPOTS" tab read `spots`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "comm/cluster_client.h"
#include "comm/dx_spot_list.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

// What the operator chose, kept between runs.
struct ClusterChoice {
    bool enabled = false;
    ClusterSettings settings;

    bool operator==(const ClusterChoice&) const = default;
};

struct DxClusterLink {
    ClusterChoice choice;
    // The configuration window asks for the settings to be taken (a field left after an edit).
    bool restart_asked = false;

    // `enabled` as last followed: the client starts on the change, and again only when asked.
    bool active = false;
    // The client as started, and the settings it was started with.
    std::unique_ptr<ClusterClient> client;
    ClusterQueue::Receiver messages;
    ClusterSettings running;
    // The state shown under the rows: the client's last, or why it cannot start.
    ClusterState state{ClusterPhase::Stopped, cluster_stopped_text, {}};

    DxSpotList spots;
    // The toolkit's redraw request, for the client's thread.
    std::function<void()> redraw;
};

// Once per frame: starts the client when it becomes enabled, stops it when disabled, starts it
// again when asked and the settings changed (not while a field is being typed in). Settings that
// cannot log in start nothing; their problem becomes the state's error. `wake` is the toolkit's
// redraw handle, for the client's thread. True when the state changed.
bool follow_cluster_settings(DxClusterLink& link, const std::function<void()>& wake);

// Once per frame: takes every waiting message (spots into the list, the newest state) and
// drops the spots that aged out at `now`. True when the list or the state changed.
bool drain_cluster_messages(DxClusterLink& link, SpotInstant now);

// The frame's step: the client follows its settings, its spots and state are taken (the thread
// asks for a frame after each), and a frame comes back when the oldest spot ages out.
void step_dx_cluster(DxClusterLink& link, SpotInstant now, ViewportHost& host);

// At exit, or when disabled: asks the thread to stop, drops the queue; the spots stay.
void stop_cluster(DxClusterLink& link);

// When the oldest spot ages out, for a redraw then (none without spots).
std::optional<SpotInstant> next_spot_expiry(const DxSpotList& spots);

} // namespace kovarel
