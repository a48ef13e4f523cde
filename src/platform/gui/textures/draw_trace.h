#pragma once
// Opt-in record of what the host draws, for the figures scripts. With KOVAREL_DRAW_TRACE=<file>
// in the environment each presented window appends "<ms> present <window id> <pixels drawn>"
// (the pixels drawn again; the rest of the window kept its picture) and each texture
// write "<ms> texture <rows> <width>" to that file (milliseconds on the monotonic clock since
// the first record). Without the variable a record costs one branch.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kovarel {

class DrawTrace {
  public:
    static DrawTrace& instance() {
        static DrawTrace trace;
        return trace;
    }
    ~DrawTrace() {
        if (file_ != nullptr) std::fclose(file_);
    }
    DrawTrace(const DrawTrace&) = delete;
    DrawTrace& operator=(const DrawTrace&) = delete;

    void presented(std::string_view window_id, long pixels_drawn) {
        if (file_ != nullptr)
            std::fprintf(file_, "%.1f present %.*s %ld\n", elapsed_ms(),
                         static_cast<int>(window_id.size()), window_id.data(), pixels_drawn);
    }
    // A window's ImGui frame built (whether or not it is then presented).
    void built(std::string_view window_id) {
        if (file_ != nullptr)
            std::fprintf(file_, "%.1f built %.*s\n", elapsed_ms(),
                         static_cast<int>(window_id.size()), window_id.data());
    }
    void texture_written(int rows, int width) {
        if (file_ != nullptr)
            std::fprintf(file_, "%.1f texture %d %d\n", elapsed_ms(), rows, width);
    }

  private:
    DrawTrace() {
        const char* path = std::getenv("KOVAREL_DRAW_TRACE");
        if (path != nullptr && *path != '\0') file_ = std::fopen(path, "w");
        // Line-buffered so a figures script can read it while the console runs.
        if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOLBF, 256);
    }
    double elapsed_ms() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_)
            .count();
    }

    std::FILE* file_ = nullptr;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

} // namespace kovarel
