#pragma once
// The network CAT server: answers programs that speak Hamlib's rigctld protocol (Hamlib model
// 2, "NET rigctl") on a TCP port of 127.0.0.1, from the reports of the link worker, and passes
// their frequency, mode, VFO, split and PTT requests to the worker as commands. A peer of the
// serial bridge: its own thread, its own command queue, its own copy of the reports.
#include <functional>
#include <optional>
#include <string>

#include "comm/link_context.h"
#include "platform/tcp_socket.h"

namespace kovarel {

inline constexpr std::uint16_t network_cat_default_port = 4532;
// Programs connected at once; a further one is closed as soon as it is accepted.
inline constexpr std::size_t network_cat_client_limit = 4;
// Answers a client has not read yet; past this the client is closed.
inline constexpr std::size_t network_cat_output_limit = 64 * 1024;

// Written on the error output the first time a connection is closed for speaking HTTP.
inline constexpr const char* network_cat_http_refused_text =
    "Serveur CAT réseau : requête HTTP refusée (une page web a tenté de commander la radio), "
    "connexion fermée sans rien exécuter";

// "Erreur d'ouverture du serveur CAT réseau 127.0.0.1:4532 : " followed by the reason.
std::string network_cat_error_text(std::uint16_t port, const std::string& reason);

// The server loop on a bound listener: drain reports, accept, answer whole lines, send what
// each client can take, wait at most 10 ms. Ends at the stop flag or when the worker has
// ended; a client that leaves while it keeps the transmitter keyed has it released.
void run_network_cat_server(PeerLink launch, TcpListener& listener);

// Binds the port and starts the server on a detached thread. Gives the operator's error text
// when the port cannot be bound or the thread cannot start.
std::optional<std::string> start_network_cat_server(std::uint16_t port, PeerLink launch);

// A starter for LinkContext that hands any failure text to `report`.
PeerStarter network_cat_starter(std::uint16_t port, std::function<void(std::string)> report);

} // namespace kovarel
