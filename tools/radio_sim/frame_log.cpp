#include "radio_sim/frame_log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kovarel {

std::string format_log_line(std::int64_t micros, std::string_view tag,
                            std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string line = std::to_string(micros);
    line += ' ';
    line += tag;
    for (std::uint8_t b : bytes) {
        line += ' ';
        line += digits[b >> 4];
        line += digits[b & 0x0F];
    }
    return line;
}

std::int64_t monotonic_micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

std::string FrameLog::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return std::string(std::strerror(errno));
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return {};
}

void FrameLog::frame(std::string_view tag, std::span<const std::uint8_t> bytes) {
    if (file_) put(format_log_line(monotonic_micros(), tag, bytes));
}

void FrameLog::event(std::string_view text) {
    if (file_) put(std::to_string(monotonic_micros()) + " EV " + std::string(text));
}

// Each line goes out whole in one write, so a reader of the log never meets half of one.
void FrameLog::put(const std::string& line) {
    const std::string whole = line + '\n';
    std::fwrite(whole.data(), 1, whole.size(), file_);
    std::fflush(file_);
}

} // namespace kovarel
