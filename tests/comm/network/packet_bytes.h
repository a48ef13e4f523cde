#pragma once
// Byte strings written as hex for the network tests: "00x16" stands for sixteen zero bytes,
// and a quoted word for its ASCII bytes, so a packet reads against the layout tables.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kovarel::testing {

inline std::vector<std::uint8_t> packet_bytes(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '"') {
            const auto end = text.find('"', i + 1);
            if (end == std::string_view::npos) throw std::invalid_argument("unclosed quote");
            for (std::size_t k = i + 1; k < end; ++k)
                out.push_back(static_cast<std::uint8_t>(text[k]));
            i = end + 1;
        } else {
            const auto end = std::min(text.find(' ', i), text.size());
            const std::string token(text.substr(i, end - i));
            const auto times = token.find('x');
            const auto value =
                static_cast<std::uint8_t>(std::stoul(token.substr(0, 2), nullptr, 16));
            const std::size_t count =
                times == std::string::npos ? 1 : std::stoul(token.substr(times + 1));
            out.insert(out.end(), count, value);
            i = end;
        }
    }
    return out;
}

} // namespace kovarel::testing
