// The network link's figures against kovarel-sim:
//   network_link_figures rtt [N]            a CI-V query's round trip over the session on
//                                           loopback, and over the pty (the USB link), p50/p95
//   network_link_figures connect [RUNS]     from the session's start to the worker's first
//                                           frequency report, p50/max
//   network_link_figures loss PCT SECONDS   queries every 50 ms through a lossy link: replies
//                                           missing, retransmit requests, recovered and lost
// The round trips are the transport's own (write, then read until the reply): the worker's
// 20 ms read cadence comes on top of both alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/comm/network/network_sim_process.h"
#include "../../tests/comm/sim_process.h"
#include "comm/civ_frame.h"
#include "comm/link_worker.h"
#include "comm/network/network_civ_port.h"
#include "comm/network/network_session.h"
#include "platform/serial_port.h"

using namespace kovarel;
using namespace kovarel::net;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The address 0xA4 and the command 0x03 are the ones the reply checks below look for: change them
// together.
const Bytes query = build_command(0xA4, 0x03, std::nullopt);

// Reads until a frequency reply from the radio: the echo (to the radio) is passed over.
template <typename Read>
bool await_reply(Read read, FrameSplitter& splitter, Clock::time_point until) {
    // The caller's read must wait briefly when there is no data, since this loop has no pause of
    // its own. The deadline is tested between reads, so it can be overrun by one read. The
    // splitter belongs to the caller because bytes after the matching frame, or half a frame, have
    // to survive until the next call.
    std::array<std::uint8_t, 512> buffer{};
    while (Clock::now() < until) {
        const std::size_t got = read(buffer);
        splitter.append(std::span(buffer.data(), got));
        for (auto f = splitter.next_frame(); !f.empty(); f = splitter.next_frame())
            if (is_from_radio(f, 0xA4) && f[4] == 0x03) return true;
    }
    return false;
}

// The list is taken by value because it is sorted here. Queries without a reply are not in it:
// they appear only in the unanswered count and do not raise the percentiles.
void print_percentiles(const char* name, std::vector<double> ms, int missing) {
    std::sort(ms.begin(), ms.end());
    // Has to come before the lines below: with no samples, size() - 1 would wrap round and back()
    // would have no element.
    if (ms.empty()) {
        std::printf("%s: no reply\n", name);
        return;
    }
    // The index is rounded down, without interpolation. For 300 samples p50 is element 149 (0.5 *
    // 299 = 149.5) and p95 is element 284 (284.05). A single sample serves for every percentile.
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    std::printf("%s: n=%zu p50=%.3f ms p95=%.3f ms max=%.3f ms unanswered=%d\n", name, ms.size(),
                at(0.5), at(0.95), ms.back(), missing);
}

// Blocks until the session has the radio's identity, for at most 15 s, and returns null otherwise.
// Callers that time a connection therefore include the whole login.
std::shared_ptr<CivPipe> connect(std::uint16_t port) {
    NetworkSessionConfig config;
    config.host = "127.0.0.1";
    config.control_port = port;
    config.user = "beer";
    config.password = SecretText("beerbeer");
    auto pipe = start_network_session(std::move(config));
    if (!std::holds_alternative<RadioIdentity>(pipe->wait_outcome(15s))) return nullptr;
    return pipe;
}

// Runs the same query loop over both links, one after the other, so the two sets of round trips do
// not compete for the machine. Results are printed only when both are done.
int round_trips(int n) {
    testing::NetworkSimProcess net_sim({"--model", "IC-705"});
    // No connection is tried when the simulator is not serving, so both failures end in the same
    // message.
    auto pipe = net_sim.serving() ? connect(net_sim.control_port()) : nullptr;
    if (!pipe) {
        std::fprintf(stderr, "no network session\n");
        return 1;
    }
    std::vector<double> network_ms;
    int network_missing = 0;
    FrameSplitter network_splitter;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        pipe->write(query);
        const bool ok = await_reply(
            [&](std::span<std::uint8_t> b) {
                // Anything but a byte count is treated as no data, so a failed link shows up as
                // unanswered queries and not as an abort.
                auto r = pipe->read(b, 5ms);
                return std::holds_alternative<std::size_t>(r) ? std::get<std::size_t>(r) : 0;
            },
            network_splitter, start + 1s);
        if (ok)
            network_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++network_missing;
        // Spaces the queries out. The round trip is already recorded, so the pause is not in the
        // figures, but it makes 300 queries take at least 10.5 s on each link.
        std::this_thread::sleep_for(35ms);
    }
    pipe->request_stop();

    testing::SimProcess pty_sim({"--model", "IC-705"});
    auto opened = open_serial_port(pty_sim.port(), 115200);
    if (!opened.port) {
        std::fprintf(stderr, "no pty: %s\n", opened.error.c_str());
        return 1;
    }
    std::vector<double> usb_ms;
    int usb_missing = 0;
    FrameSplitter usb_splitter;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        opened.port->write_all(query);
        const bool ok = await_reply(
            [&](std::span<std::uint8_t> b) {
                auto r = opened.port->read(b, 5ms);
                return std::holds_alternative<std::size_t>(r) ? std::get<std::size_t>(r) : 0;
            },
            usb_splitter, start + 1s);
        if (ok)
            usb_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++usb_missing;
        std::this_thread::sleep_for(35ms);
    }
    print_percentiles("network session (loopback UDP)", network_ms, network_missing);
    print_percentiles("USB link (pty)", usb_ms, usb_missing);
    // Gives the stopped network session time to finish before returning destroys its simulator.
    std::this_thread::sleep_for(700ms);
    return 0;
}

// Starts a new session and a new link worker for each run against one simulator. The clock starts
// before the login, so the figure holds session set-up, worker start and the first query's answer
// together.
int connect_times(int runs) {
    testing::NetworkSimProcess sim({"--model", "IC-705"});
    if (!sim.serving()) return 1;
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        auto pipe = connect(sim.control_port());
        if (!pipe) return 1;
        auto [ends, context] =
            make_link(std::make_unique<NetworkCivPort>(pipe), radio_models[1], 115200);
        start_link_worker(std::move(context));
        LinkEvent event;
        bool seen = false;
        // Reports before the first frequency are dropped. The 10 s are counted from the run's
        // start, login included, and a run that exceeds them counts as missing. The 1 ms sleep
        // bounds how finely the end is seen.
        while (!seen && Clock::now() - start < 10s) {
            if (ends.events.try_receive(event) == ReceiveStatus::Item)
                seen = std::holds_alternative<ev::Frequency>(event);
            else
                std::this_thread::sleep_for(1ms);
        }
        if (seen)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ends.commands.send(cmd::Stop{});
        ends.stop->store(true);
        // There is no thread handle to join, so the disconnected event queue is the sign that the
        // worker has gone. Remaining reports are read and dropped until then.
        while (ends.events.try_receive(event) != ReceiveStatus::Disconnected)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(700ms); // the clean end's linger
    }
    print_percentiles("connect to the first frequency report", ms,
                      runs - static_cast<int>(ms.size()));
    return 0;
}

// Here the session is driven by pass() on this thread, not by start_network_session, because its
// counters and phase are read directly. Nothing moves on the link while this function does
// something else, so the loops must keep calling pass().
int loss_run(double percent, int seconds) {
    char pct[16];
    // The short form of the number goes to the simulator as its argument: 5.0 becomes 5 and 2.5
    // stays 2.5.
    std::snprintf(pct, sizeof pct, "%g", percent);
    testing::NetworkSimProcess sim({"--model", "IC-705", "--loss", pct});
    NetworkSessionConfig config;
    config.host = "127.0.0.1";
    config.control_port = sim.control_port();
    config.user = "beer";
    config.password = SecretText("beerbeer");
    // A fixed seed, so the session's own random choices do not vary from run to run.
    config.random_seed = 99;
    auto pipe = std::make_shared<CivPipe>();
    // The session works with this clock and network, so they are declared before it and destroyed
    // after it.
    SteadyLinkClock clock;
    SystemSessionNetwork network(clock);
    NetworkSession session(std::move(config), network, clock, pipe);
    if (!sim.serving() || !session.start()) return 1;
    const auto started = Clock::now();
    // A false pass() means the session has ended, and waiting out the 15 s would be pointless. The
    // phase check after the loop covers both ways of failing.
    while (session.phase() != SessionPhase::Ready && Clock::now() - started < 15s)
        if (!session.pass()) break;
    if (session.phase() != SessionPhase::Ready) {
        std::fprintf(stderr, "no session at %g %%\n", percent);
        return 1;
    }
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    auto next_query = Clock::now();
    long sent = 0, replies = 0;
    FrameSplitter splitter;
    std::array<std::uint8_t, 512> buffer{};
    // Ends early if the session dies. The figures are still printed, with the failure's text in
    // place of alive, and then cover less than the requested time.
    while (Clock::now() < end && session.pass()) {
        if (Clock::now() >= next_query) {
            pipe->write(query);
            ++sent;
            // Advances from the planned time, not from now, so a slow pass does not stretch the
            // schedule: the queries due are caught up at one per pass. A 20 s run thus plans 400
            // queries.
            next_query += 50ms;
        }
        for (;;) {
            // A wait of 0 ms takes only what is there, as blocking here would hold up the
            // session's next pass. An error or an empty read ends the draining.
            auto r = pipe->read(buffer, 0ms);
            const auto* got = std::get_if<std::size_t>(&r);
            if (!got || *got == 0) break;
            splitter.append(std::span(buffer.data(), *got));
        }
        for (auto f = splitter.next_frame(); !f.empty(); f = splitter.next_frame())
            if (is_from_radio(f, 0xA4) && f[4] == 0x03) ++replies;
    }
    // Replies still on their way when time runs out count as missing, so a few missing ones do not
    // by themselves mean lost packets.
    const auto c = session.counters();
    std::printf(
        "loss %g %% for %d s: session %s; queries %ld, replies %ld (missing %ld); "
        "CI-V stream: retransmit requests %llu, recovered %llu, lost %llu, resets %llu, "
        "resent for the radio %llu; control stream: requests %llu, lost %llu; "
        "token renewals %llu\n",
        percent, seconds, session.failure() ? session.failure()->text.c_str() : "alive", sent,
        replies, sent - replies, static_cast<unsigned long long>(c.civ.retransmit_requests),
        static_cast<unsigned long long>(c.civ.recovered),
        static_cast<unsigned long long>(c.civ.lost), static_cast<unsigned long long>(c.civ.resets),
        static_cast<unsigned long long>(c.civ.retransmitted),
        static_cast<unsigned long long>(c.control.retransmit_requests),
        static_cast<unsigned long long>(c.control.lost),
        static_cast<unsigned long long>(c.token_renewals));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Without arguments the round trips are measured with 300 queries per link. The loss mode
    // needs both of its values, otherwise it falls through to the usage text.
    const std::string mode = argc > 1 ? argv[1] : "rtt";
    if (mode == "rtt") return round_trips(argc > 2 ? std::stoi(argv[2]) : 300);
    if (mode == "connect") return connect_times(argc > 2 ? std::stoi(argv[2]) : 10);
    if (mode == "loss" && argc > 3) return loss_run(std::stod(argv[2]), std::stoi(argv[3]));
    std::fprintf(stderr,
                 "usage: network_link_figures rtt [N] | connect [RUNS] | loss PCT SECONDS\n");
    return 2;
}
