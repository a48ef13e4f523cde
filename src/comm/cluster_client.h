#pragma once
// The DX-cluster client: a thread that connects by TCP to the cluster, answers its login prompt
// with the operator's call, reads its lines and hands each spot, and each change of its own
// state, to the console through a message queue. A lost or refused connection is tried again
// after 5 s, then 10, 20 ... up to 5 minutes; a connection that brought a spot starts the
// series again at 5 s. Nothing the cluster sends goes anywhere but the spot parser.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "comm/dx_spot.h"
#include "support/message_queue.h"

namespace kovarel {

inline constexpr std::uint16_t cluster_default_port = 7300;
inline constexpr std::chrono::seconds cluster_first_retry{5};
inline constexpr std::chrono::seconds cluster_longest_retry{300};

struct ClusterSettings {
    std::string host;
    std::uint16_t port = cluster_default_port;
    std::string callsign;

    bool operator==(const ClusterSettings&) const = default;
};

enum class ClusterPhase : std::uint8_t { Connecting, Connected, Waiting, Stopped };

// What the configuration window shows: the state's text, and the last failure's text (kept
// while the client waits to try again, cleared once connected).
struct ClusterState {
    ClusterPhase phase = ClusterPhase::Stopped;
    std::string text;
    std::string error;

    bool operator==(const ClusterState&) const = default;
};

using ClusterMessage = std::variant<DxSpot, ClusterState>;
using ClusterQueue = MessageQueue<ClusterMessage>;

// Times a test shortens. `second` is how long one second of the countdown before a new
// attempt lasts; the texts still count real seconds.
struct ClusterTiming {
    std::chrono::milliseconds second{1000};
    std::chrono::milliseconds connect_timeout{15000};
    // The longest the thread waits on the socket before looking at its stop request.
    std::chrono::milliseconds poll{100};
};

// "Cluster : connecté à dxc.example.org:7300", and the other state texts.
std::string cluster_connecting_text(const ClusterSettings& settings);
std::string cluster_connected_text(const ClusterSettings& settings);
std::string cluster_waiting_text(std::chrono::seconds left);
inline constexpr const char* cluster_stopped_text = "Cluster : arrêté";
// Why the settings cannot start a client (no host, a port of 0, a call that is not one), or
// nothing when they can.
std::optional<std::string> cluster_settings_problem(const ClusterSettings& settings);
// The call as sent at login: upper case, only letters, digits, "/" and "-", so that no setting
// can send the cluster a second command.
std::optional<std::string> cluster_login_call(std::string_view callsign);

// The delay before the attempt that follows `previous`: twice as long, at most 5 minutes.
std::chrono::seconds next_cluster_retry(std::chrono::seconds previous);

// The running thread. Destroying it asks the thread to stop and waits for it at most a second
// (a poll step in the ordinary case); a thread held longer, in an address lookup, is left to
// end on its own, touching nothing but its own state and its queue.
class ClusterClient {
  public:
    // Starts the thread; `wake` is called after each message sent (the toolkit's redraw
    // request). Every message goes to `messages`; spots waiting there beyond 500 (more than the
    // list keeps) are dropped oldest first, so a flood while the console is busy stays bounded.
    ClusterClient(ClusterSettings settings, ClusterQueue::Sender messages,
                  std::function<void()> wake = {}, ClusterTiming timing = {});
    ~ClusterClient();
    ClusterClient(const ClusterClient&) = delete;
    ClusterClient& operator=(const ClusterClient&) = delete;

    // Asks the thread to stop, without waiting.
    void request_stop();
    // Asks the thread to stop and waits for its end.
    void stop_and_join();

  private:
    struct Control {
        std::mutex mutex;
        std::condition_variable changed;
        bool stop = false;
        bool ended = false;
    };
    std::shared_ptr<Control> control_;
    std::thread thread_;
};

} // namespace kovarel
