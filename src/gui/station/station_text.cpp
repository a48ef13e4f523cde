#include "gui/station/station_text.h"

#include <cstdio>

#include "radio/operating_mode.h"

namespace kovarel {

std::string megahertz_text(std::uint64_t hz, int width) {
    char text[48];
    std::snprintf(text, sizeof text, "%0*.3f", width, static_cast<double>(hz) / 1'000'000.0);
    return text;
}

std::string form_megahertz_text(std::uint64_t hz) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(hz) / 1'000'000.0);
    return text;
}

std::string kilohertz_text(std::uint64_t hz) {
    std::string text = std::to_string(hz / 1000) + ".";
    std::string fraction = std::to_string(1000 + hz % 1000).substr(1); // three digits
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return text + fraction;
}

std::string memory_tag_text(const MemoryRecord& memory) {
    std::string tag = "[";
    tag += mode_name(memory.mode);
    if (memory.is_data) tag += "-D";
    tag +=
        " / FIL" + std::to_string(memory.filter) + " / AMP" + std::to_string(memory.preamp) + "]";
    return tag;
}

std::string bands_tab_label(bool dial_in_band) {
    return dial_in_band ? "BANDES ★" : "BANDES ";
}

std::string probable_stations_title(int hour, int minute) {
    char text[64];
    std::snprintf(text, sizeof text, "STATIONS PROBABLES (UTC %02d:%02d)", hour, minute);
    return text;
}

std::string encode_search_query(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool passes = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
        if (passes) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string web_search_address(std::string_view name, std::uint64_t hz) {
    const std::string query = std::string(name) + " " + std::to_string(hz / 1000) + " kHz";
    return std::string(web_search_server) + "/search?q=" + encode_search_query(query);
}

} // namespace kovarel
