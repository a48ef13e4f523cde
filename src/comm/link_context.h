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
    CommandSender commands;  // the bridge's own command queue, read by the worker
    EventReceiver events;    // a copy of every report of the worker
    StopFlag stop;
};
// Starts a bridge thread; false (with the reason shown to the operator by the starter) when
// its port cannot be opened.
using BridgeStarter = std::function<bool(BridgeLaunch)>;

// What the worker gives the network CAT server it starts.
struct NetworkCatLaunch {
    std::uint16_t port; // on 127.0.0.1
    RadioModel model;
    CommandSender commands; // the server's own command queue, read by the worker
    EventReceiver events;   // a copy of every report of the worker
    StopFlag stop;
};
// Starts the server thread; false (with the reason shown to the operator by the starter) when
// its port cannot be bound.
using NetworkCatStarter = std::function<bool(NetworkCatLaunch)>;

struct LinkContext {
    std::unique_ptr<SerialPort> port;
    CommandReceiver commands;
    EventSender events;
    std::optional<std::string> bridge_port;
    BridgeStarter start_bridge;    // empty: no bridge support
    std::optional<std::uint16_t> network_cat_port; // none: no network CAT server
    NetworkCatStarter start_network_cat;           // empty: no network CAT server support
    StopFlag stop;
    std::function<void()> request_redraw;
    std::uint32_t baud = 115200;
    RadioModel model = radio_models[0];
};

// The console's ends of a new connection: fresh queues and a cleared stop flag.
struct LinkEnds {
    CommandSender commands;
    EventReceiver events;
    StopFlag stop;
};

// Wires a new connection around an open port: the worker's context (no bridge, no redraw
// handle yet) and the console's ends of the same queues.
inline std::pair<LinkEnds, LinkContext> make_link(std::unique_ptr<SerialPort> port,
                                                  const RadioModel& model, std::uint32_t baud) {
    auto [command_tx, command_rx] = MessageQueue<LinkCommand>::create();
    auto [event_tx, event_rx] = MessageQueue<LinkEvent>::create();
    LinkEnds ends{std::move(command_tx), std::move(event_rx),
                  std::make_shared<std::atomic<bool>>(false)};
    LinkContext context;
    context.port = std::move(port);
    context.commands = std::move(command_rx);
    context.events = std::move(event_tx);
    context.stop = ends.stop;
    context.baud = baud;
    context.model = model;
    return {std::move(ends), std::move(context)};
}

} // namespace kovarel
