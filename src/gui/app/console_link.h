#pragma once
// The connection as the console holds it: the worker's queue ends, whether the link is up and
// the transceiver has answered, the state push still being taken, and the automatic
// reconnections the power button allows.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/link_context.h"
#include "comm/network/civ_pipe.h"
#include "comm/network/network_audio.h"
#include "gui/app/console_clock.h"
#include "platform/audio/sdl_network_sound.h"
#include "platform/credentials/secret_text.h"

namespace kovarel {

struct ConsoleLink {
    std::optional<CommandSender> command_sender;
    std::optional<EventReceiver> event_receiver;
    StopFlag stop_flag = std::make_shared<std::atomic<bool>>(false); // this connection's
    bool link_up = false;
    bool transceiver_on = false;
    // The command queue's sent count just after the state push; set until the worker took it all.
    std::optional<std::uint64_t> state_push_end;
    std::uint64_t reconnection_budget = 0;
    std::optional<ConsoleInstant> reconnection_deadline;
    // The network session of this connection, or of the last one (its outcome stays to be
    // read); none over USB.
    std::shared_ptr<net::CivPipe> network_session;
    // The network link's audio of this connection (its figures stay until the next connect),
    // the sound devices playing and capturing it while the link is up, and the transmit state
    // the worker keys at every PTT write, which lets the TX audio through.
    std::shared_ptr<net::NetworkAudio> network_audio;
    std::unique_ptr<NetworkSound> network_sound;
    std::shared_ptr<TransmitGate> transmit_gate;
    // The password the operator typed for the next network connection; handed over at connect.
    SecretText typed_password;
    // No password was known at the last network connect: the configuration window asks for it.
    bool password_asked = false;
    // The serial ports the configuration window offers, from the last good enumeration.
    std::vector<std::string> serial_ports;
};

} // namespace kovarel
