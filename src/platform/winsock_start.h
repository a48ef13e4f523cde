#pragma once
// Winsock, shared by the TCP and UDP sockets: started once for the process, its error codes in
// the system's words.
#include <optional>
#include <string>

namespace kovarel {

// Starts Winsock 2.2 the first time; the system's reason when it cannot start.
std::optional<std::string> start_winsock();

// The system's text for a Winsock error code, without its line end.
std::string winsock_message(int error);

} // namespace kovarel
