#pragma once
// How a network session ends badly, as a value, with the text the operator reads.
#include <chrono>
#include <string>

namespace kovarel::net {

enum class SessionFailureKind {
    Unreachable,    // no answer from the radio's control port
    BadCredentials, // the radio refused the user or password: never retried by itself
    Busy,           // another client holds the radio
    SessionHeld,    // the radio still holds an earlier session: retry after `retry_after`
    Lost,           // no valid packet for 2.5 s
    SocketError,    // the system refused a socket
};

struct SessionFailure {
    SessionFailureKind kind = SessionFailureKind::Lost;
    std::string text;
    std::chrono::seconds retry_after{0};
};

inline constexpr const char* bad_credentials_text =
    "Identifiant ou mot de passe refusé par la radio";
inline constexpr const char* network_lost_text = "Liaison réseau perdue";

inline std::string unreachable_text(const std::string& host, std::uint16_t port) {
    return "Radio injoignable (aucune réponse de " + host + ":" + std::to_string(port) + ")";
}
inline std::string busy_text(const std::string& holder, const std::string& address) {
    return "Radio occupée par " + holder + " (" + address + ")";
}
inline std::string session_held_text(std::chrono::seconds retry_after) {
    return "La radio libère l'ancienne session, nouvel essai dans " +
           std::to_string(retry_after.count()) + " s";
}

} // namespace kovarel::net
