/*
 * Starts Winsock a single time per process and puts its error codes into words.
 */
#include "platform/winsock_start.h"

#include <winsock2.h>

#include <mutex>

namespace kovarel {

std::string winsock_message(int error) {
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // `text` stays null when the system knows no message; the number then stands in.
    std::string message = text ? text : ("erreur " + std::to_string(error));
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

std::optional<std::string> start_winsock() {
    static std::once_flag once;
    static int status = 0;
    // Threads arriving during the start wait here, so `status` is settled before it is read. A
    // failed start is not retried.
    std::call_once(once, [] {
        WSADATA data;
        status = WSAStartup(MAKEWORD(2, 2), &data);
    });
    if (status != 0) return winsock_message(status);
    return std::nullopt;
}

} // namespace kovarel
