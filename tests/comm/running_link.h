#pragma once
// For tests that run the real worker on its own thread: keep the console's queue drained as the
// frame loop does, stop the worker as a disconnect does, and run a client program for its output.
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "comm/link_context.h"

namespace kovarel::running_link {

// Takes every report for `span`; false once the worker has ended (a LinkError or a closed queue).
inline bool drain_for(EventReceiver& events, std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    LinkEvent event;
    while (std::chrono::steady_clock::now() < until) {
        const auto status = events.try_receive(event);
        if (status == ReceiveStatus::Disconnected) return false;
        if (status == ReceiveStatus::Item && std::holds_alternative<ev::LinkError>(event))
            return false;
        if (status == ReceiveStatus::Empty)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// PTT off, Stop and the stop flag, then a moment for the worker to release its ports.
inline void stop(CommandSender& commands, const StopFlag& flag) {
    commands.send(cmd::SetPtt{false});
    commands.send(cmd::Stop{});
    flag->store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// A shell command's standard output (empty when it cannot be started).
inline std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    ::pclose(pipe);
    return out;
}

} // namespace kovarel::running_link
