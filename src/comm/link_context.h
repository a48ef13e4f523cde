#pragma once
// What a link worker is handed when it starts; it owns all of it from then on.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_messages.h"
#include "comm/transmit_gate.h"
#include "platform/serial_port.h"
#include "radio/radio_model.h"
#include "support/message_queue.h"

namespace kovarel {

using CommandSender = MessageQueue<LinkCommand>::Sender;
using CommandReceiver = MessageQueue<LinkCommand>::Receiver;
using EventSender = MessageQueue<LinkEvent>::Sender;
using EventReceiver = MessageQueue<LinkEvent>::Receiver;
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// What the worker gives each peer it starts (the CAT bridge, the network CAT server): a
// command queue of the peer's own, read by the worker after the console's, and a copy of every
// report.
struct PeerLink {
    RadioModel model;
    CommandSender commands;
    EventReceiver events;
    StopFlag stop;
};
// Starts one peer on its own thread; false (with the reason shown to the operator by the
// starter) when it cannot, for instance when its port cannot be opened.
using PeerStarter = std::function<bool(PeerLink)>;

struct LinkContext {
    std::unique_ptr<SerialPort> port;
    CommandReceiver commands;
    EventSender events;
    std::vector<PeerStarter> peers; // started by the worker in this order
    StopFlag stop;
    std::function<void()> request_redraw;
    std::uint32_t baud = 115200;
    RadioModel model = radio_models[0];
    // Continuous transmission longer than this is cut by the worker, whoever keyed; zero
    // never cuts. The console passes the operator's setting.
    std::chrono::seconds tx_timeout{300};
    // Set to each PTT frame's state as the worker writes it, whoever asked for it; off at the
    // end. What may only be sent while transmitting reads it (the network's TX audio).
    std::shared_ptr<TransmitGate> transmit_gate;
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
