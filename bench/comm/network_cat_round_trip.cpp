// Round trips through the network CAT server, the real worker and the simulated transceiver:
// `rigctl -m 2 ... f` and `rigctl -m 2 ... F <hz>` as whole processes (connect, \chk_vfo,
// \dump_state, the command, quit), and the same two on one open connection. A set counts
// until the simulator logs the frame it received. Prints p50 and p95 in milliseconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/comm/sim_process.h"
#include "comm/link_worker.h"
#include "comm/network_cat_server.h"

using namespace kovarel;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char* name, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[static_cast<std::size_t>(q * (samples.size() - 1))];
    };
    std::printf("%-34s n=%3zu  p50 %7.2f ms  p95 %7.2f ms\n", name, samples.size(), at(0.5),
                at(0.95));
}

std::size_t count_frames(const kovarel::testing::SimProcess& sim, const std::string& frame) {
    const auto frames = sim.frames("RX");
    return static_cast<std::size_t>(std::count(frames.begin(), frames.end(), frame));
}

// Waits until the simulator has logged `frame` more than `before` times.
bool wait_for_frame(const kovarel::testing::SimProcess& sim, const std::string& frame,
                    std::size_t before) {
    const auto until = Clock::now() + 3s;
    while (Clock::now() < until) {
        if (count_frames(sim, frame) > before) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Ends the program at once (the threads are left running): a figure could not be taken.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "network_cat_round_trip: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string bcd_frame(std::uint64_t hz) {
    char text[64];
    const auto digit = [&](int place) { return static_cast<unsigned>((hz / place) % 10); };
    std::snprintf(text, sizeof text, "FE FE 94 E0 05 %u%u %u%u %u%u %u%u %u%u FD", digit(10),
                  digit(1), digit(1000), digit(100), digit(100000), digit(10000), digit(10000000),
                  digit(1000000), digit(1000000000), digit(100000000));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    kovarel::testing::SimProcess sim;
    auto opened = open_serial_port(sim.port(), 115200);
    if (!opened.port) {
        std::fprintf(stderr, "cannot open %s: %s\n", sim.port().c_str(), opened.error.c_str());
        return 1;
    }
    auto [ends, context] = make_link(std::move(opened.port), radio_models[0], 115200);
    std::atomic<std::uint16_t> port{0};
    context.peers.push_back([&port](PeerLink launch) {
        auto bound = listen_on_loopback(0);
        if (!bound.listener) return false;
        port = bound.listener->port();
        std::thread([launch = std::move(launch), listener = std::move(bound.listener)]() mutable {
            run_network_cat_server(std::move(launch), *listener);
        }).detach();
        return true;
    });
    auto stop = ends.stop;
    start_link_worker(std::move(context));
    std::atomic<bool> draining{true};
    std::thread drain([&] {
        LinkEvent event;
        while (draining) {
            while (ends.events.try_receive(event) == ReceiveStatus::Item) {
            }
            std::this_thread::sleep_for(5ms);
        }
    });
    std::this_thread::sleep_for(1s);
    const std::string rigctl = "rigctl -m 2 -r 127.0.0.1:" + std::to_string(port.load()) + " ";

    std::vector<double> process_get, process_set, process_set_exit, line_get, line_set;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        if (std::system((rigctl + "f >/dev/null").c_str()) != 0) fail("rigctl f failed");
        process_get.push_back(ms_since(start));

        const std::uint64_t hz = 7'000'000 + 1'000 * static_cast<std::uint64_t>(i % 50 + 1);
        const std::string frame = bcd_frame(hz);
        const auto before = count_frames(sim, frame);
        start = Clock::now();
        if (std::system((rigctl + "F " + std::to_string(hz) + " >/dev/null").c_str()) != 0)
            fail("rigctl F failed");
        process_set_exit.push_back(ms_since(start));
        if (!wait_for_frame(sim, frame, before)) fail("the radio never got " + frame);
        process_set.push_back(ms_since(start));
    }

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("cannot connect");
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto ask = [fd](const std::string& line) {
        ::send(fd, line.data(), line.size(), 0);
        char buffer[256];
        ::recv(fd, buffer, sizeof buffer, 0); // every answer here is one short line
    };
    for (int i = 0; i < rounds * 5; ++i) {
        auto start = Clock::now();
        ask("f\n");
        line_get.push_back(ms_since(start));
    }
    for (int i = 0; i < rounds; ++i) {
        const std::uint64_t hz = 7'100'000 + 1'000 * static_cast<std::uint64_t>(i % 50 + 1);
        const std::string frame = bcd_frame(hz);
        const auto before = count_frames(sim, frame);
        const auto start = Clock::now();
        ask("F " + std::to_string(hz) + "\n");
        if (!wait_for_frame(sim, frame, before)) fail("the radio never got " + frame);
        line_set.push_back(ms_since(start));
    }
    ::close(fd);

    print("rigctl -m 2 f (whole process)", process_get);
    print("rigctl -m 2 F (until it exits)", process_set_exit);
    print("rigctl -m 2 F (until the radio)", process_set);
    print("f on an open connection", line_get);
    print("F on an open connection (radio)", line_set);

    ends.commands.send(cmd::Stop{});
    stop->store(true);
    draining = false;
    drain.join();
    std::this_thread::sleep_for(100ms);
    return 0;
}
