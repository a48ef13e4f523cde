#pragma once
// The CI-V frames the link worker writes for a list of commands to an IC-7300 (address 0x94),
// one "FE FE 94 E0 ..." text per frame: what the console's tuning sends, read as bytes.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "comm/command_set.h"

namespace kovarel {

inline std::vector<std::string> wire_frames(const std::vector<LinkCommand>& commands) {
    LinkState state;
    std::vector<std::string> frames;
    for (const LinkCommand& command : commands) {
        for (const WireStep& step : encode_command(command, 0x94, state)) {
            const auto* write = std::get_if<WireWrite>(&step);
            if (!write) continue;
            std::string text;
            for (std::uint8_t byte : write->bytes) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02X", byte);
                text += (text.empty() ? "" : " ") + std::string(hex);
            }
            frames.push_back(text);
        }
    }
    return frames;
}

} // namespace kovarel
