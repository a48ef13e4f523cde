/*
 * Answers clients on a loopback TCP port from one detached thread, with a session for each client
 * and one PeerRadio shared by them all. Each pass applies the worker's reports to that radio,
 * accepts connections, serves the clients in turn, removes the closed ones and then waits for
 * socket activity. The loop ends on the stop flag or once the worker has dropped its end of the
 * event queue.
 */
#include "comm/network_cat_server.h"

#include <array>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include "comm/rigctl_session.h"

namespace kovarel {

std::string network_cat_error_text(std::uint16_t port, const std::string& reason) {
    return "Erreur d'ouverture du serveur CAT réseau 127.0.0.1:" + std::to_string(port) + " : " +
           reason;
}

namespace {

// Neither the stop flag nor a queued report is socket activity, so this bounds how long either
// goes unnoticed while the clients are quiet.
constexpr std::chrono::milliseconds wait_limit{10};

struct Client {
    std::unique_ptr<TcpStream> stream;
    RigctlSession session;
    std::string output;
    bool closed = false;
};

// Reads what the client sent, answers it and sends what the client can take now.
void serve(Client& client, std::array<std::uint8_t, 4096>& buffer) {
    const auto received = client.stream->receive(buffer);
    if (std::holds_alternative<StreamClosed>(received)) {
        client.closed = true;
        return;
    }
    const auto count = std::get<std::size_t>(received);
    // A count of zero is not a close: output left from an earlier pass is still sent below.
    if (count > 0) client.output += client.session.receive(std::span(buffer.data(), count));
    while (!client.output.empty()) {
        const auto sent = client.stream->send(std::span(
            reinterpret_cast<const std::uint8_t*>(client.output.data()), client.output.size()));
        if (std::holds_alternative<StreamClosed>(sent)) {
            client.closed = true;
            return;
        }
        const auto taken = std::get<std::size_t>(sent);
        // The rest waits for a later pass: of 300 bytes with 200 taken, the last 100 stay at the
        // front of the output.
        if (taken == 0) break;
        client.output.erase(0, taken);
    }
    if (client.session.finished() || client.output.size() > network_cat_output_limit)
        client.closed = true;
}

} // namespace

void run_network_cat_server(PeerLink launch, TcpListener& listener) {
    PeerRadio radio(launch.model, std::move(launch.commands));
    std::vector<Client> clients;
    std::array<std::uint8_t, 4096> buffer{};
    std::vector<StreamInterest> interests;
    // A client that leaves while keyed can no longer send its own release, so one is submitted for
    // it.
    const auto release_if_keyed = [&radio](const Client& client) {
        if (client.session.keyed()) radio.submit({cmd::SetPtt{false}});
    };
    // Said once: a page left open may retry every second, and the operator needs to know
    // only that one tried.
    bool http_reported = false;
    const auto report_http = [&http_reported](const Client& client) {
        if (!client.session.refused_http() || http_reported) return;
        http_reported = true;
        std::fputs(network_cat_http_refused_text, stderr);
        std::fputc('\n', stderr);
    };

    while (!launch.stop || !launch.stop->load()) {
        LinkEvent event;
        ReceiveStatus status;
        while ((status = launch.events.try_receive(event)) == ReceiveStatus::Item)
            radio.apply(event);
        // Disconnected comes only after the queue is empty, so the last reports have been applied
        // by then.
        if (status == ReceiveStatus::Disconnected) break; // the worker has ended

        while (auto stream = listener.accept()) {
            // Past the limit a connection is still accepted, but its stream is destroyed at the
            // end of the iteration.
            if (clients.size() < network_cat_client_limit)
                clients.push_back(Client{std::move(stream), RigctlSession(radio), {}, false});
        }
        for (auto& client : clients)
            serve(client, buffer);
        std::erase_if(clients, [&](const Client& client) {
            if (!client.closed) return false;
            report_http(client);
            release_if_keyed(client);
            return client.closed;
        });

        interests.clear();
        // These raw pointers hold only while the clients stay in place, hence the rebuild after
        // removals.
        for (auto& client : clients)
            interests.push_back({client.stream.get(), !client.output.empty()});
        listener.wait(interests, wait_limit);
    }
    for (const auto& client : clients)
        release_if_keyed(client);
}

std::optional<std::string> start_network_cat_server(std::uint16_t port, PeerLink launch) {
    // Binding before the thread starts lets a port failure be returned to the caller.
    auto bound = listen_on_loopback(port);
    if (!bound.listener) return network_cat_error_text(port, bound.error);
    try {
        std::thread([launch = std::move(launch), listener = std::move(bound.listener)]() mutable {
            run_network_cat_server(std::move(launch), *listener);
        }).detach();
    } catch (const std::system_error& error) {
        return network_cat_error_text(port, error.what());
    }
    return std::nullopt;
}

PeerStarter network_cat_starter(std::uint16_t port, std::function<void(std::string)> report) {
    return [port, report = std::move(report)](PeerLink launch) {
        const auto error = start_network_cat_server(port, std::move(launch));
        if (error && report) report(*error);
        // True tells the worker to keep its ends of this peer's queues.
        return !error;
    };
}

} // namespace kovarel
