// How long a spot takes from its line on the socket to the console's queue: a cluster of our
// own on 127.0.0.1 writes one "DX de" line at a time and the clock stops when the client's
// thread asks for a frame (right after the spot is queued). Then a flood of 10 000 lines: how
// long until the last is queued, and how many spots wait at most. Prints p50 and p95.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/cluster_client.h"
#include "platform/tcp_socket.h"

using namespace kovarel;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "cluster_spot_latency: %s\n", what);
    std::_Exit(1);
}

struct Wakes {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t count = 0;
    Clock::time_point last;
};

bool send_all(TcpStream& stream, const std::string& text) {
    std::string_view left = text;
    const auto until = Clock::now() + 20s;
    while (!left.empty() && Clock::now() < until) {
        const auto sent =
            stream.send(std::span(reinterpret_cast<const std::uint8_t*>(left.data()), left.size()));
        if (std::holds_alternative<StreamClosed>(sent)) return false;
        left.remove_prefix(std::get<std::size_t>(sent));
        if (!left.empty()) stream.wait(true, 10ms);
    }
    return left.empty();
}

std::string spot_line(int i) {
    return "DX de F5XYZ:     " + std::to_string(14000 + i % 350) + ".0  K" + std::to_string(i) +
           "A       CW 599                         1234Z\r\n";
}

} // namespace

int main() {
    auto bound = listen_on_loopback(0);
    if (!bound.listener) fail("no listener");
    auto [sender, receiver] = ClusterQueue::create();
    Wakes wakes;
    ClusterClient client({"127.0.0.1", bound.listener->port(), "F4ABC"}, std::move(sender), [&] {
        {
            std::lock_guard lock(wakes.mutex);
            ++wakes.count;
            wakes.last = Clock::now();
        }
        wakes.changed.notify_all();
    });
    std::unique_ptr<TcpStream> peer;
    for (const auto until = Clock::now() + 10s; !peer && Clock::now() < until;) {
        peer = bound.listener->accept();
        if (!peer) bound.listener->wait({}, 10ms);
    }
    if (!peer) fail("no connection");
    const auto wait_for_wakes = [&](std::uint64_t count) {
        std::unique_lock lock(wakes.mutex);
        if (!wakes.changed.wait_for(lock, 10s, [&] { return wakes.count >= count; }))
            fail("spot never queued");
        return wakes.last;
    };
    // The connected state's wake.
    wait_for_wakes(2);

    std::vector<double> samples;
    for (int i = 0; i < 300; ++i) {
        std::uint64_t before;
        {
            std::lock_guard lock(wakes.mutex);
            before = wakes.count;
        }
        const auto start = Clock::now();
        if (!send_all(*peer, spot_line(i))) fail("client closed");
        const auto queued = wait_for_wakes(before + 1);
        samples.push_back(std::chrono::duration<double, std::micro>(queued - start).count());
        while (receiver.try_receive()) {
        }
        std::this_thread::sleep_for(2ms);
    }
    std::sort(samples.begin(), samples.end());
    std::printf("spot line on the socket -> queued   n=%zu  p50 %7.1f us  p95 %7.1f us\n",
                samples.size(), samples[samples.size() / 2], samples[samples.size() * 95 / 100]);

    std::string flood;
    for (int i = 0; i < 10'000; ++i)
        flood += spot_line(i);
    std::uint64_t before;
    {
        std::lock_guard lock(wakes.mutex);
        before = wakes.count;
    }
    const auto start = Clock::now();
    if (!send_all(*peer, flood)) fail("client closed");
    wait_for_wakes(before + 10'000);
    const double flood_ms = std::chrono::duration<double, std::milli>(wakes.last - start).count();
    std::printf("flood of 10000 lines -> all queued  %7.1f ms, %zu spots waiting (limit 500)\n",
                flood_ms, receiver.edit_waiting([](auto& waiting) { return waiting.size(); }));
    client.stop_and_join();
    return 0;
}
