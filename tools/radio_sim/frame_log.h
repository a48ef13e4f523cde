#pragma once
// The simulator's frame log: one line per frame, "<monotonic us> RX|TX <hex bytes>", and
// "<monotonic us> EV <text>" for unplugging, replugging, power changes and the tuning asked
// for with SIGUSR2. Each line is flushed at once so a test can follow the file while the
// simulator runs.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace kovarel {

// "123456789 RX FE FE 94 E0 03 FD"
std::string format_log_line(std::int64_t micros, std::string_view tag,
                            std::span<const std::uint8_t> bytes);

// Microseconds of the monotonic clock (the steady clock's epoch), as the log writes them.
std::int64_t monotonic_micros();

class FrameLog {
  public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Empty, or the system's message when the file cannot be created.
    std::string open(const std::string& path);
    void frame(std::string_view tag, std::span<const std::uint8_t> bytes);
    void event(std::string_view text);

  private:
    void put(const std::string& line);
    std::FILE* file_ = nullptr;
};

} // namespace kovarel
