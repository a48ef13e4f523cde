#pragma once
// For tests that run the real worker on its own thread: keep the console's queue drained as the
// frame loop does, stop the worker as a disconnect does, and run a client program for its output.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "comm/link_context.h"
#include "platform/serial_port.h"
#include "port_close_watch.h"
#include "radio/radio_model.h"

namespace kovarel::running_link {

// Opens the radio's port as an IC-7300 at 115 200 bauds and wires a connection: the console's
// ends go to the caller, with the flag that tells the port closed, and the worker's context is
// returned for the test to complete and start.
inline LinkContext open_link(const std::string& radio_port, CommandSender& commands,
                             EventReceiver& events, StopFlag& stop, testing::PortClosed& closed) {
    auto opened = open_serial_port(radio_port, 115200);
    EXPECT_TRUE(opened.port) << opened.error;
    if (opened.port) closed = testing::watch_close(opened.port);
    auto [ends, context] = make_link(std::move(opened.port), radio_models[0], 115200);
    commands = ends.commands;
    events = std::move(ends.events);
    stop = ends.stop;
    return std::move(context);
}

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

// PTT off, Stop and the stop flag, then the worker's end: its radio port closed.
inline void stop(CommandSender& commands, const StopFlag& flag, const testing::PortClosed& closed) {
    commands.send(cmd::SetPtt{false});
    commands.send(cmd::Stop{});
    flag->store(true);
    if (closed) {
        EXPECT_TRUE(testing::wait_for_close(closed, std::chrono::seconds(10)))
            << "the worker never closed its port";
    }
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
