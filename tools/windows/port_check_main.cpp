// kovarel-port-check PORT: the Windows serial layer against a transceiver (real or simulated).
// Lists the ports, opens PORT at 115 200 baud, asks the IC-7300 address for its frequency and
// mode, and prints what came back. Exit 0 only when both replies arrived from the transceiver.
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "comm/civ_frame.h"
#include "platform/serial_port.h"
#include "radio/radio_model.h"

namespace {

using namespace kovarel;
using namespace std::chrono_literals;

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", b);
        text += byte;
    }
    return text;
}

// Sends `command` and waits up to 2 s for the transceiver's reply to it.
bool ask(SerialPort& port, FrameSplitter& splitter, std::uint8_t address, std::uint8_t command) {
    const Bytes query = build_command(address, command, std::nullopt);
    if (!port.write_all(query)) {
        std::fprintf(stderr, "write failed\n");
        return false;
    }
    port.flush();
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    std::uint8_t buffer[256];
    while (std::chrono::steady_clock::now() < deadline) {
        const ReadResult got = port.read(buffer, 10ms);
        if (const auto* error = std::get_if<ReadError>(&got)) {
            std::fprintf(stderr, "read failed: %s\n", error->message.c_str());
            return false;
        }
        splitter.append({buffer, std::get<std::size_t>(got)});
        for (auto frame = splitter.next_frame(); !frame.empty(); frame = splitter.next_frame()) {
            if (is_from_radio(frame, address) && frame[4] == command) {
                std::printf("reply %02X: %s\n", command, hex(frame).c_str());
                return true;
            }
        }
    }
    std::fprintf(stderr, "no reply to command %02X\n", command);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovarel-port-check PORT\n");
        return 2;
    }
    std::printf("ports:");
    const PortListResult found = list_serial_ports();
    for (const std::string& name : found.ports)
        std::printf(" %s", name.c_str());
    if (found.error) std::printf(" (%s)", found.error->c_str());
    std::printf("\n");
    OpenResult opened = open_serial_port(argv[1], 115200);
    if (!opened.port) {
        std::fprintf(stderr, "open %s: %s\n", argv[1], opened.error.c_str());
        return 1;
    }
    const std::uint8_t address = radio_models[0].civ_address;
    FrameSplitter splitter;
    const bool frequency = ask(*opened.port, splitter, address, 0x03);
    const bool mode = ask(*opened.port, splitter, address, 0x04);
    return frequency && mode ? 0 : 1;
}
