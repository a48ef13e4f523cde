#include "comm/http_guard.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace kovarel {

namespace {

bool token_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

bool header_line(std::string_view line) {
    const auto end = std::find_if_not(line.begin(), line.end(), token_char);
    return end != line.begin() && end != line.end() && *end == ':';
}

// METHOD target HTTP/x.y, with single spaces as browsers send it.
bool request_line(std::string_view line) {
    const auto first = line.find(' ');
    if (first == 0 || first == std::string_view::npos) return false;
    const auto method = line.substr(0, first);
    if (!std::all_of(method.begin(), method.end(), token_char)) return false;
    const auto second = line.find(' ', first + 1);
    if (second == std::string_view::npos || second == first + 1) return false;
    return line.substr(second + 1).starts_with("HTTP/");
}

} // namespace

bool looks_like_http(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return header_line(line) || request_line(line);
}

bool carries_http(std::string_view pending, std::span<const std::uint8_t> bytes) {
    std::string line(pending);
    for (const auto byte : bytes) {
        if (byte != '\n') {
            line.push_back(static_cast<char>(byte));
            continue;
        }
        if (looks_like_http(line)) return true;
        line.clear();
    }
    return false;
}

} // namespace kovarel
