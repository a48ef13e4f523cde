// Prints the CPU time the link worker thread spends per second of wall time while connected to
// the simulated transceiver with its scope streaming.
#include <pthread.h>
#include <time.h>

#include <cstdio>
#include <thread>

#include "../../tests/comm/sim_process.h"
#include "comm/link_worker.h"

using namespace kovarel;
using namespace std::chrono_literals;

static double thread_cpu_seconds(pthread_t thread) {
    clockid_t clock;
    pthread_getcpuclockid(thread, &clock);
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string rate = argc > 2 ? argv[2] : "20";
    kovarel::testing::SimProcess sim({"--scope-rate", rate});
    auto opened = open_serial_port(sim.port(), 115200);
    if (!opened.port) {
        std::fprintf(stderr, "cannot open %s: %s\n", sim.port().c_str(), opened.error.c_str());
        return 1;
    }
    auto [ends, context] = make_link(std::move(opened.port), radio_models[0], 115200);
    auto& event_rx = ends.events;
    auto stop = ends.stop;
    ends.commands.send(cmd::SetScope{true});

    std::thread worker([context = std::move(context)]() mutable {
        SteadyLinkClock clock;
        LinkWorker(std::move(context), clock).run();
    });
    std::this_thread::sleep_for(1s); // start-up and the scope switching on
    std::size_t lines = 0, events = 0;
    const auto drain = [&] {
        LinkEvent event;
        while (event_rx.try_receive(event) == ReceiveStatus::Item) {
            ++events;
            if (std::holds_alternative<ev::ScopeLine>(event)) ++lines;
        }
    };
    drain();
    lines = events = 0;
    const double cpu_before = thread_cpu_seconds(worker.native_handle());
    const auto wall_before = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wall_before < std::chrono::seconds(seconds)) {
        drain();
        std::this_thread::sleep_for(16ms);
    }
    const double cpu = thread_cpu_seconds(worker.native_handle()) - cpu_before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    stop->store(true);
    worker.join();
    std::printf("worker CPU: %.3f %% of a core over %.1f s (%zu reports, %.1f scope lines/s)\n",
                100.0 * cpu / wall, wall, events, static_cast<double>(lines) / wall);
    return 0;
}
