#include "comm/cluster_client.h"

#include <algorithm>
#include <array>
#include <deque>

#include "comm/cluster_line_reader.h"
#include "comm/dx_spot_list.h"
#include "platform/tcp_socket.h"

namespace kovarel {

std::string cluster_connecting_text(const ClusterSettings& settings) {
    return "Cluster : connexion à " + settings.host + ":" + std::to_string(settings.port) + "…";
}

std::string cluster_connected_text(const ClusterSettings& settings) {
    return "Cluster : connecté à " + settings.host + ":" + std::to_string(settings.port);
}

std::string cluster_waiting_text(std::chrono::seconds left) {
    return "Cluster : reconnexion dans " + std::to_string(left.count()) + " s";
}

std::optional<std::string> cluster_login_call(std::string_view callsign) {
    while (!callsign.empty() && callsign.front() == ' ')
        callsign.remove_prefix(1);
    while (!callsign.empty() && callsign.back() == ' ')
        callsign.remove_suffix(1);
    if (callsign.empty() || callsign.size() > 20) return std::nullopt;
    std::string call;
    bool has_letter = false;
    bool has_digit = false;
    for (const char c : callsign) {
        if (c >= 'a' && c <= 'z') {
            call.push_back(static_cast<char>(c - 'a' + 'A'));
            has_letter = true;
        } else if (c >= 'A' && c <= 'Z') {
            call.push_back(c);
            has_letter = true;
        } else if (c >= '0' && c <= '9') {
            call.push_back(c);
            has_digit = true;
        } else if (c == '/' || c == '-') {
            call.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    if (!has_letter || !has_digit) return std::nullopt;
    return call;
}

std::optional<std::string> cluster_settings_problem(const ClusterSettings& settings) {
    const bool blank_host =
        std::all_of(settings.host.begin(), settings.host.end(), [](char c) { return c == ' '; });
    if (blank_host) return "Cluster : adresse du serveur manquante";
    if (settings.port == 0) return "Cluster : port invalide";
    if (!cluster_login_call(settings.callsign))
        return "Cluster : indicatif invalide (lettres, chiffres, / et -)";
    return std::nullopt;
}

std::chrono::seconds next_cluster_retry(std::chrono::seconds previous) {
    return std::min(previous * 2, std::chrono::seconds(cluster_longest_retry));
}

namespace {

// A prompt asking for the call: "login:", "Please enter your call:", "Your callsign:"...
bool is_login_prompt(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty() || text.back() != ':' || text.size() > 80) return false;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower.find("login") != std::string::npos || lower.find("call") != std::string::npos;
}

// How one connection ended.
struct SessionEnd {
    std::string error; // empty when the thread was told to stop
    bool brought_spot = false;
};

class ClusterRun {
  public:
    ClusterRun(ClusterSettings settings, ClusterQueue::Sender messages, std::function<void()> wake,
               ClusterTiming timing, std::function<bool()> stop_asked,
               std::function<bool(std::chrono::milliseconds)> pause)
        : settings_(std::move(settings)),
          call_(cluster_login_call(settings_.callsign).value_or("")),
          messages_(std::move(messages)), wake_(std::move(wake)), timing_(timing),
          stop_asked_(std::move(stop_asked)), pause_(std::move(pause)) {}

    void run() {
        std::chrono::seconds retry = cluster_first_retry;
        std::string error;
        while (!stopping()) {
            report({ClusterPhase::Connecting, cluster_connecting_text(settings_), error});
            auto connected =
                connect_to_host(settings_.host, settings_.port, timing_.connect_timeout,
                                [this] { return stopping(); });
            if (stopping()) break;
            if (!connected.stream) {
                error = "Cluster : échec de connexion à " + settings_.host + ":" +
                        std::to_string(settings_.port) + " : " + connected.error;
            } else {
                report({ClusterPhase::Connected, cluster_connected_text(settings_), {}});
                const SessionEnd end = session(*connected.stream);
                if (stopping()) break;
                error = end.error;
                if (end.brought_spot) retry = cluster_first_retry;
            }
            if (!wait_before_retry(retry, error)) break;
            retry = next_cluster_retry(retry);
        }
        report({ClusterPhase::Stopped, cluster_stopped_text, {}});
    }

  private:
    bool stopping() { return receiver_gone_ || stop_asked_(); }

    void report(ClusterState state) {
        if (!messages_.send(std::move(state)))
            receiver_gone_ = true;
        else if (wake_)
            wake_();
    }

    // Room is made before the spot goes in, so the queue never holds more spots than the list
    // keeps, even for a moment.
    void hand_over(DxSpot spot) {
        if (messages_.pending() >= spot_list_limit) {
            messages_.edit_waiting([](std::deque<ClusterMessage>& waiting) {
                const auto is_spot = [](const ClusterMessage& m) {
                    return std::holds_alternative<DxSpot>(m);
                };
                if (std::count_if(waiting.begin(), waiting.end(), is_spot) >=
                    static_cast<std::ptrdiff_t>(spot_list_limit))
                    waiting.erase(std::find_if(waiting.begin(), waiting.end(), is_spot));
            });
        }
        if (!messages_.send(std::move(spot))) {
            receiver_gone_ = true;
            return;
        }
        if (wake_) wake_();
    }

    // Counts down to the next attempt, one text per second; false when told to stop.
    bool wait_before_retry(std::chrono::seconds retry, const std::string& error) {
        for (auto left = retry; left > std::chrono::seconds::zero(); --left) {
            report({ClusterPhase::Waiting, cluster_waiting_text(left), error});
            if (stopping() || !pause_(timing_.second)) return false;
        }
        return !stopping();
    }

    SessionEnd session(TcpStream& stream) {
        ClusterLineReader reader(dx_cluster_line_limit);
        std::array<std::uint8_t, 4096> buffer{};
        std::string output;
        bool logged_in = false;
        SessionEnd end;
        while (!stopping()) {
            stream.wait(!output.empty(), timing_.poll);
            const auto received = stream.receive(buffer);
            if (std::holds_alternative<StreamClosed>(received)) {
                end.error = "Cluster : connexion fermée par " + settings_.host + ":" +
                            std::to_string(settings_.port);
                return end;
            }
            const auto count = std::get<std::size_t>(received);
            auto read = reader.feed(std::span(buffer.data(), count));
            for (auto& line : read.lines) {
                if (!logged_in && is_login_prompt(line)) {
                    output += call_ + "\r\n";
                    logged_in = true;
                } else if (auto spot = parse_dx_spot_line(line)) {
                    hand_over(std::move(*spot));
                    end.brought_spot = true;
                }
            }
            if (read.too_long) {
                end.error = "Cluster : ligne de plus de " + std::to_string(dx_cluster_line_limit) +
                            " octets reçue, connexion fermée";
                return end;
            }
            if (!logged_in && is_login_prompt(reader.partial())) {
                output += call_ + "\r\n";
                logged_in = true;
                reader.drop_partial();
            }
            if (!send_waiting(stream, output)) {
                end.error = "Cluster : connexion fermée par " + settings_.host + ":" +
                            std::to_string(settings_.port);
                return end;
            }
        }
        return end;
    }

    static bool send_waiting(TcpStream& stream, std::string& output) {
        while (!output.empty()) {
            const auto sent = stream.send(
                std::span(reinterpret_cast<const std::uint8_t*>(output.data()), output.size()));
            if (std::holds_alternative<StreamClosed>(sent)) return false;
            const auto taken = std::get<std::size_t>(sent);
            if (taken == 0) break;
            output.erase(0, taken);
        }
        return true;
    }

    ClusterSettings settings_;
    std::string call_;
    ClusterQueue::Sender messages_;
    std::function<void()> wake_;
    ClusterTiming timing_;
    std::function<bool()> stop_asked_;
    std::function<bool(std::chrono::milliseconds)> pause_;
    bool receiver_gone_ = false;
};

} // namespace

ClusterClient::ClusterClient(ClusterSettings settings, ClusterQueue::Sender messages,
                             std::function<void()> wake, ClusterTiming timing)
    : control_(std::make_shared<Control>()) {
    thread_ = std::thread([control = control_, settings = std::move(settings),
                           messages = std::move(messages), wake = std::move(wake),
                           timing]() mutable {
        ClusterRun run(
            std::move(settings), std::move(messages), std::move(wake), timing,
            [&control] {
                std::lock_guard lock(control->mutex);
                return control->stop;
            },
            [&control](std::chrono::milliseconds duration) {
                std::unique_lock lock(control->mutex);
                return !control->changed.wait_for(lock, duration, [&] { return control->stop; });
            });
        run.run();
        {
            std::lock_guard lock(control->mutex);
            control->ended = true;
        }
        control->changed.notify_all();
    });
}

void ClusterClient::request_stop() {
    {
        std::lock_guard lock(control_->mutex);
        control_->stop = true;
    }
    control_->changed.notify_all();
}

void ClusterClient::stop_and_join() {
    request_stop();
    if (thread_.joinable()) thread_.join();
}

ClusterClient::~ClusterClient() {
    request_stop();
    if (!thread_.joinable()) return;
    bool ended = false;
    {
        std::unique_lock lock(control_->mutex);
        ended = control_->changed.wait_for(lock, std::chrono::seconds(1),
                                           [this] { return control_->ended; });
    }
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

} // namespace kovarel
