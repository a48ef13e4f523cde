#pragma once
// The simulator's three UDP ports (control, CI-V, audio) around its network side: datagrams
// read, passed through the faults, handed to the NetworkRadio, and its answers sent back the
// same way; its log lines written to the frame log.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "radio_sim/frame_log.h"
#include "radio_sim/network_faults.h"
#include "radio_sim/network_radio.h"
#include "radio_sim/sim_command_line.h"

namespace kovarel {

class NetworkPorts {
  public:
    NetworkPorts(const SimNetworkLine& line, SimulatedRadio& radio, FrameLog& log);
    ~NetworkPorts();
    NetworkPorts(const NetworkPorts&) = delete;
    NetworkPorts& operator=(const NetworkPorts&) = delete;

    // Empty, or what went wrong binding the ports.
    std::string open();
    void receive_all(SimTime now);
    // The sessions' timers, the held datagrams, and `unsolicited` CI-V for an open stream.
    void tick(SimTime now, const std::vector<Bytes>& unsolicited);
    void control(const NetworkControl& control, SimTime now);
    // Waits at most until `until` for a datagram.
    void wait(SimTime now, SimTime until);

  private:
    void send(std::vector<SimDatagram> datagrams, SimTime now);
    void write_log(SimTime now);
    void write_tx_audio(const NetworkLogEntry& entry, SimTime now);
    UdpSocket* socket_for(SimStream stream);

    SimNetworkLine line_;
    FrameLog& log_;
    NetworkRadio radio_side_;
    NetworkFaults faults_in_;  // on what reaches the radio
    NetworkFaults faults_out_; // on what it sends
    std::unique_ptr<UdpSocket> control_;
    std::unique_ptr<UdpSocket> civ_;
    std::unique_ptr<UdpSocket> audio_;
    std::FILE* tx_audio_ = nullptr;
    std::optional<SimTime> started_;
};

} // namespace kovarel
