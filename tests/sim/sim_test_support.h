#pragma once
// Helpers for driving the simulated transceiver in tests: hex text to bytes, and one
// controller frame in, the frames sent back out.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "comm/civ_frame.h"
#include "radio_sim/simulated_radio.h"

namespace kovarel::sim_test {

// "14 0A 01 28" -> {0x14, 0x0A, 0x01, 0x28}
inline Bytes hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

inline std::string to_hex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 0x0F];
    }
    return s;
}

// FE FE address E0 <body> FD
inline Bytes to_radio(std::uint8_t address, std::string_view body) {
    Bytes frame{0xFE, 0xFE, address, 0xE0};
    const Bytes b = hex(body);
    frame.insert(frame.end(), b.begin(), b.end());
    frame.push_back(0xFD);
    return frame;
}

// FE FE E0 address <body> FD
inline Bytes from_radio(std::uint8_t address, std::string_view body) {
    Bytes frame{0xFE, 0xFE, 0xE0, address};
    const Bytes b = hex(body);
    frame.insert(frame.end(), b.begin(), b.end());
    frame.push_back(0xFD);
    return frame;
}

inline const SimTime t0{};
inline SimTime at(std::chrono::milliseconds ms) {
    return t0 + ms;
}

// Sends one frame (FE FE A E0 body FD) and gives what the radio sent back.
inline std::vector<Bytes> ask(SimulatedRadio& radio, std::string_view body,
                              SimTime now = at(std::chrono::milliseconds(10))) {
    return radio.receive(to_radio(radio.options().model.civ_address, body), now).sent;
}

inline SimOptions options_for(std::size_t model_index) {
    SimOptions o;
    o.model = radio_models[model_index];
    return o;
}

} // namespace kovarel::sim_test
