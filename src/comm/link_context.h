#pragma once
// What a link worker is handed when it starts; it owns all of it from then on.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "comm/link_messages.h"
#include "comm/message_queue.h"
#include "comm/radio_model.h"
#include "platform/serial_port.h"

namespace kovarel {

using CommandSender = MessageQueue<LinkCommand>::Sender;
using CommandReceiver = MessageQueue<LinkCommand>::Receiver;
using EventSender = MessageQueue<LinkEvent>::Sender;
using EventReceiver = MessageQueue<LinkEvent>::Receiver;
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// What the worker gives a bridge it starts.
struct BridgeLaunch {
    std::string port_name;
    std::uint32_t baud;
    RadioModel model;
    CommandSender commands;  // the bridge injects frequency and PTT requests here
    EventReceiver events;    // a copy of every report of the worker
    StopFlag stop;
};
// Starts a bridge thread; false (with the reason shown to the operator by the starter) when
// its port cannot be opened.
using BridgeStarter = std::function<bool(BridgeLaunch)>;

struct LinkContext {
    std::unique_ptr<SerialPort> port;
    CommandReceiver commands;
    EventSender events;
    CommandSender bridge_commands; // handed on to the bridge
    std::optional<std::string> bridge_port;
    BridgeStarter start_bridge;    // empty: no bridge support
    StopFlag stop;
    std::function<void()> request_redraw;
    std::uint32_t baud = 115200;
    RadioModel model = radio_models[0];
};

} // namespace kovarel
