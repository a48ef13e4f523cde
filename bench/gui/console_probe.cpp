// The real console with measuring observers, for bench/gui_figures.sh. Prints one
// "name=value" line per figure:
//   host_ready_realtime_ns   CLOCK_REALTIME when the main window and GL context exist
//   console_ready_realtime_ns  ... when the console is constructed
//   first_frame_realtime_ns  ... when the first frame was swapped to the screen
//   cpu_percent              CPU of the process from `--settle` seconds after start to the end
//   peak_rss_kb              peak resident set (VmHWM)
// Options: --seconds S (run time, then the main window is closed), --redraw-hz R (a thread
// asks for R redraws a second), --all-windows (every floating window shown), --settle S.
#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "gui/shell/console_shell.h"
#include "main/program.h"
#include "platform/gui/host/sdl_host.h"

namespace {

struct ProbeOptions {
    double seconds = 5.0;
    double redraw_hz = 0.0;
    double settle = 2.0;
    bool all_windows = false;
};

ProbeOptions parse(int argc, char** argv) {
    ProbeOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--seconds" && has_value) options.seconds = std::stod(argv[++i]);
        if (arg == "--redraw-hz" && has_value) options.redraw_hz = std::stod(argv[++i]);
        if (arg == "--settle" && has_value) options.settle = std::stod(argv[++i]);
        if (arg == "--all-windows") options.all_windows = true;
    }
    return options;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peak_rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void print_realtime(const char* name) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%s=%lld\n", name, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const ProbeOptions options = parse(argc, argv);
    std::atomic<bool> stop{false};
    std::thread redraws;
    std::thread closer;
    double cpu_at_settle = 0.0;
    std::chrono::steady_clock::time_point settle_time;
    std::atomic<bool> settled{false};
    bool first_frame = true;

    kovarel::ProgramObservers observers;
    observers.host_ready = [&](kovarel::SdlHost& host) {
        print_realtime("host_ready_realtime_ns");
        std::function<void()> redraw = host.redraw_handle();
        if (options.redraw_hz > 0.0) {
            redraws = std::thread([&, redraw] {
                const auto period = std::chrono::duration<double>(1.0 / options.redraw_hz);
                auto next = std::chrono::steady_clock::now();
                while (!stop) {
                    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                    std::this_thread::sleep_until(next);
                    redraw();
                }
            });
        }
        closer = std::thread([&, redraw] {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(start + std::chrono::duration<double>(options.settle));
            cpu_at_settle = cpu_seconds();
            settle_time = std::chrono::steady_clock::now();
            settled = true;
            std::this_thread::sleep_until(start + std::chrono::duration<double>(options.seconds));
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
    };
    observers.console_ready = [&](kovarel::ConsoleShell& console) {
        print_realtime("console_ready_realtime_ns");
        if (!options.all_windows) return;
        for (auto& window : console.desktop.windows)
            window.shown = true;
        console.keyer_open = true;
    };
    observers.frame_presented = [&] {
        if (!first_frame) return;
        first_frame = false;
        print_realtime("first_frame_realtime_ns");
    };

    const int status = kovarel::run_program(observers);
    const double cpu_end = cpu_seconds();
    const auto end = std::chrono::steady_clock::now();
    stop = true;
    if (redraws.joinable()) redraws.join();
    if (closer.joinable()) closer.join();
    if (settled) {
        const double wall = std::chrono::duration<double>(end - settle_time).count();
        std::printf("cpu_percent=%.1f\n", 100.0 * (cpu_end - cpu_at_settle) / wall);
    }
    std::printf("peak_rss_kb=%ld\n", peak_rss_kb());
    return status;
}
