// Debian's rigctl (Hamlib's "NET rigctl", model 2) and plain sockets steering the simulated
// radio through the network CAT server, with the real worker owning the radio's pty.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "comm/link_worker.h"
#include "comm/network_cat_server.h"
#include "comm/rigctl_session.h"
#include "running_link.h"
#include "sim_process.h"

using namespace kovarel;
using namespace std::chrono_literals;
using running_link::run;

namespace {

// Under a sanitizer, the resident size holds the sanitizer's own memory as well.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// The worker on the simulator's pty with a network CAT server. By default the server listens
// on a port the system picks; `port` asks for a given one through the real starter.
struct ServedLink {
    CommandSender commands;
    EventReceiver events;
    StopFlag stop;
    kovarel::testing::PortClosed port_closed;
    std::atomic<std::uint16_t> port{0};
    std::string server_error;
    std::mutex error_mutex;

    explicit ServedLink(const std::string& radio_port, std::optional<std::uint16_t> fixed = {}) {
        LinkContext context =
            running_link::open_link(radio_port, commands, events, stop, port_closed);
        if (fixed) {
            context.peers.push_back(network_cat_starter(*fixed, [this](std::string e) {
                std::lock_guard lock(error_mutex);
                server_error = std::move(e);
            }));
        } else {
            context.peers.push_back([this](PeerLink launch) {
                auto bound = listen_on_loopback(0);
                if (!bound.listener) return false;
                port = bound.listener->port();
                std::thread([launch = std::move(launch),
                             listener = std::move(bound.listener)]() mutable {
                    run_network_cat_server(std::move(launch), *listener);
                }).detach();
                return true;
            });
        }
        EXPECT_TRUE(start_link_worker(std::move(context)));
    }
    ~ServedLink() { running_link::stop(commands, stop, port_closed); }
    std::string error() {
        std::lock_guard lock(error_mutex);
        return server_error;
    }
    // Keeps the console's queue drained, as the frame loop does; true while the worker runs.
    bool drain_for(std::chrono::milliseconds span) { return running_link::drain_for(events, span); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port.load()); }
};

// One rigctl process on the server's port, with its output; the link's queue is drained meanwhile.
std::string run_rigctl(ServedLink& link, const std::string& commands) {
    std::string output;
    std::atomic<bool> done{false};
    std::thread client([&] {
        output = run((std::getenv("RIGCTL_DEBUG") ? std::string("timeout 20 rigctl -vvvvv -m 2 -r ")
                                                  : std::string("timeout 20 rigctl -m 2 -r ")) +
                     link.address() + " " + commands + " 2>&1");
        done = true;
    });
    while (!done)
        link.drain_for(20ms);
    client.join();
    return output;
}

// A plain TCP client of the server.
class RawClient {
  public:
    explicit RawClient(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool connected() const { return connected_; }
    bool send(const std::string& text) {
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }
    // Reads until `lines` whole lines came, the server closed, or 3 s passed.
    std::string read_lines(std::size_t lines) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + 3s;
        while (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) < lines &&
               std::chrono::steady_clock::now() < until) {
            pollfd pfd{fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            std::array<char, 4096> buffer{};
            const auto got = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (got <= 0) break;
            out.append(buffer.data(), got);
        }
        return out;
    }
    // True when the server closed the connection within 3 s (everything sent before is read).
    bool closed_by_server() {
        const auto until = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < until) {
            pollfd pfd{fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            std::array<char, 65536> buffer{};
            const auto got = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (got <= 0) return true;
        }
        return false;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

std::ptrdiff_t position(const std::vector<std::string>& frames, const std::string& prefix,
                        std::ptrdiff_t from = 0) {
    const auto at = std::find_if(frames.begin() + from, frames.end(),
                                 [&](const std::string& f) { return f.rfind(prefix, 0) == 0; });
    return at - frames.begin();
}

bool sim_receives(kovarel::testing::SimProcess& sim, ServedLink& link, const std::string& prefix,
                  std::size_t after_count = 0) {
    for (int i = 0; i < 100; ++i) {
        const auto frames = sim.frames("RX");
        if (position(frames, prefix, std::min(after_count, frames.size())) <
            static_cast<std::ptrdiff_t>(frames.size()))
            return true;
        link.drain_for(30ms);
    }
    return false;
}

std::string frame_text(const Bytes& bytes) {
    std::string text;
    for (const auto b : bytes) {
        static const char* digits = "0123456789ABCDEF";
        text += std::string(text.empty() ? "" : " ") + digits[b >> 4] + digits[b & 15];
    }
    return text;
}

// Every query the worker polls an IC-7300 with: what the radio receives when nobody asks it
// for anything.
std::vector<std::string> worker_polls() {
    std::vector<std::string> polls;
    const auto add = [&](std::uint8_t command, std::optional<std::uint8_t> sub,
                         std::span<const std::uint8_t> data = {}) {
        polls.push_back(frame_text(build_command(0x94, command, sub, data)));
    };
    for (const auto& e : slow_rotation_for(radio_models[0]))
        add(e.command, e.sub_command, std::span(e.data.data(), e.data_length));
    for (const auto& e : unselected_vfo_reads)
        add(e.command, e.sub_command, std::span(e.data.data(), e.data_length));
    for (const auto meter : receive_meters)
        add(0x15, meter);
    add(0x1C, 0x00);
    return polls;
}

// Until the server answers VFO B's frequency with `hz`, read with 25 01 in the slow rotation.
// The worker reads the other VFO's frequency and then, a slow-poll slot later, its mode: both
// must have reached the server before a test reads them.
bool server_knows_vfo_b(ServedLink& link, const std::string& hz, const std::string& mode) {
    for (int i = 0; i < 100; ++i) {
        RawClient client(link.port);
        client.send("V VFOB\nf\nm\n");
        const std::string known = "RPRT 0\n" + hz + "\n" + mode + "\n";
        if (client.read_lines(4).rfind(known, 0) == 0) return true;
        client.close();
        link.drain_for(100ms);
    }
    return false;
}

} // namespace

// WSJT-X with split "Rig" at a band change: the transmit VFO is set where the radio does not
// show it, with 25 01 and 26 01, and never by switching VFO.
TEST(NetworkCatWithRigctl, SplitIsCarriedOutOnTheVfoNotShown) {
    kovarel::testing::SimProcess sim({"--vfo-b", "14080000"});
    ServedLink link(sim.port());
    ASSERT_TRUE(server_knows_vfo_b(link, "14080000", "USB"));
    const std::size_t before = sim.frames("RX").size();
    const auto output =
        run_rigctl(link, "F 14074000 S 1 VFOB V VFOB f V VFOA X PKTUSB -1 I 14076000 i x s");
    EXPECT_EQ(output, "14080000\n14076000\nPKTUSB\n3000\n1\nVFOB\n") << output;
    ASSERT_TRUE(sim_receives(sim, link, "FE FE 94 E0 25 01 00 60 07 14 00 FD", before));
    const auto received = sim.frames("RX");
    const auto end = static_cast<std::ptrdiff_t>(received.size());
    EXPECT_LT(position(received, "FE FE 94 E0 0F 01 FD", before), end) << "split on";
    EXPECT_LT(position(received, "FE FE 94 E0 26 01 01 01 01 FD", before), end)
        << "USB with data, filter 1, on VFO B";
    for (std::size_t i = before; i < received.size(); ++i)
        EXPECT_FALSE(received[i].rfind("FE FE 94 E0 07 ", 0) == 0 &&
                     received[i] != "FE FE 94 E0 07 FD")
            << "a VFO switch: " << received[i];
    EXPECT_EQ(sim.tuning(), "state A 14074000 01 1 0 B 14076000 01 1 1 selected A split 1");
}

// Hamlib's own open and WSJT-X's reads of both VFOs are answered from the server's copy: the
// radio receives nothing but the worker's polls.
TEST(NetworkCatWithRigctl, OpeningAClientSendsNothingToTheRadio) {
    kovarel::testing::SimProcess sim({"--vfo-b", "7074000,LSB"});
    ServedLink link(sim.port());
    ASSERT_TRUE(server_knows_vfo_b(link, "7074000", "LSB"));
    const std::size_t before = sim.frames("RX").size();
    const auto output = run_rigctl(link, "V VFOB f m V VFOA f m s v");
    EXPECT_EQ(output, "7074000\nLSB\n3000\n14074000\nUSB\n3000\n0\nVFOA\nVFOA\n") << output;
    EXPECT_TRUE(link.drain_for(300ms));
    const auto polls = worker_polls();
    const auto received = sim.frames("RX");
    for (std::size_t i = before; i < received.size(); ++i)
        EXPECT_NE(std::find(polls.begin(), polls.end(), received[i]), polls.end())
            << "not a poll: " << received[i];
}

TEST(NetworkCatWithRigctl, ReadsTunesSetsModeAndKeysTheRadio) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s)); // the server learns the radio's frequency and mode
    ASSERT_NE(link.port.load(), 0);
    const auto output = run_rigctl(link, "f F 7074000 f m M PKTUSB 0 m T 1 t T 0");
    // Opening the rig parses "\dump_state"; any failure there or later prints an error.
    EXPECT_EQ(output.find("rror"), std::string::npos) << output;
    EXPECT_EQ(output, "14074000\n7074000\nUSB\n3000\nPKTUSB\n3000\n1\n") << output;
    EXPECT_TRUE(link.drain_for(300ms));
    const auto received = sim.frames("RX");
    const auto end = static_cast<std::ptrdiff_t>(received.size());
    EXPECT_LT(position(received, "FE FE 94 E0 05 00 40 07 07 00 FD"), end) << "F reached the radio";
    const auto mode = position(received, "FE FE 94 E0 06 01 01 FD");
    const auto data = position(received, "FE FE 94 E0 1A 06 01 01 FD");
    EXPECT_LT(mode, end) << "USB with its filter";
    EXPECT_LT(data, end) << "and the data mode";
    EXPECT_LT(mode, data);
    const auto keyed = position(received, "FE FE 94 E0 1C 00 01 FD");
    const auto released = position(received, "FE FE 94 E0 1C 00 00 FD", keyed);
    EXPECT_LT(keyed, end) << "T 1 keyed the radio";
    EXPECT_LT(released, end) << "T 0 released it";
}

TEST(NetworkCatWithRigctl, LongAndExtendedFormsAnswerAsRigctld) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient client(link.port);
    ASSERT_TRUE(client.connected());
    client.send("+\\get_freq\n\\get_powerstat\n\\chk_vfo\n+\\set_freq 7100000\nG UP\n");
    EXPECT_EQ(client.read_lines(8),
              "get_freq:\nFrequency: 14074000\nRPRT 0\n1\n0\nset_freq: 7100000\nRPRT 0\nRPRT -4\n");
    EXPECT_TRUE(sim_receives(sim, link, "FE FE 94 E0 05 00 00 10 07 00 FD"));
}

TEST(NetworkCatWithRigctl, TwoClientsAtOnceAndNoMoreThanTheLimit) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient first(link.port);
    ASSERT_TRUE(first.connected());
    first.send("F 7050000\n");
    EXPECT_EQ(first.read_lines(1), "RPRT 0\n");
    // A second client, while the first stays connected, reads what the first set.
    EXPECT_EQ(run_rigctl(link, "f"), "7050000\n");
    first.send("f\n");
    EXPECT_EQ(first.read_lines(1), "7050000\n") << "the first client is still served";

    std::vector<std::unique_ptr<RawClient>> others;
    for (std::size_t i = 1; i < network_cat_client_limit; ++i) {
        others.push_back(std::make_unique<RawClient>(link.port));
        others.back()->send("t\n");
        EXPECT_EQ(others.back()->read_lines(1), "0\n");
    }
    RawClient extra(link.port);
    EXPECT_TRUE(extra.closed_by_server()) << "a client beyond the limit is closed";
    first.send("v\n");
    EXPECT_EQ(first.read_lines(1), "VFOA\n");
}

TEST(NetworkCatWithRigctl, ClientLeavingWhileKeyedReleasesThePtt) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient client(link.port);
    client.send("T 1\n");
    ASSERT_EQ(client.read_lines(1), "RPRT 0\n");
    ASSERT_TRUE(sim_receives(sim, link, "FE FE 94 E0 1C 00 01 FD"));
    const auto keyed_at = sim.frames("RX").size();
    client.close();
    EXPECT_TRUE(sim_receives(sim, link, "FE FE 94 E0 1C 00 00 FD", keyed_at));
}

TEST(NetworkCatWithRigctl, ClientThatNeverReadsIsClosedAndOthersAreServed) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient flooder(link.port);
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += "\\dump_state\n";
    // Its answers fill the system's buffers, then the server's own; past that limit the server
    // closes it, and sends stop succeeding. 20 s only bounds a server that never does.
    bool closed = false;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!closed && std::chrono::steady_clock::now() < until) {
        closed = !flooder.send(burst);
        link.drain_for(1ms);
    }
    EXPECT_TRUE(closed) << "the server closed the client that never reads";
    EXPECT_EQ(run_rigctl(link, "f"), "14074000\n");
}

TEST(NetworkCatWithRigctl, OverlongLineClosesTheClient) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient client(link.port);
    client.send(std::string(rigctl_line_limit + 1, 'F'));
    EXPECT_TRUE(client.closed_by_server());
}

TEST(NetworkCatOverPty, PortInUseIsReportedAndTheLinkKeepsWorking) {
    kovarel::testing::SimProcess sim;
    auto taken = listen_on_loopback(0);
    ASSERT_TRUE(taken.listener) << taken.error;
    const auto port = taken.listener->port();
    ServedLink link(sim.port(), port);
    EXPECT_TRUE(link.drain_for(2s)) << "the link to the radio is unaffected";
    EXPECT_EQ(link.error().rfind(network_cat_error_text(port, ""), 0), 0u) << link.error();
    EXPECT_GT(link.error().size(), network_cat_error_text(port, "").size()) << "with the reason";
}

TEST(NetworkCatOverPty, StoppingTheLinkReleasesThePort) {
    kovarel::testing::SimProcess sim;
    std::uint16_t port = 0;
    {
        ServedLink link(sim.port());
        ASSERT_TRUE(link.drain_for(500ms));
        port = link.port;
        ASSERT_NE(port, 0);
    }
    bool bound = false;
    for (int i = 0; i < 100 && !bound; ++i) {
        bound = static_cast<bool>(listen_on_loopback(port).listener);
        if (!bound) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(bound);
}

TEST(NetworkCatOverPty, LinkLossEndsTheServer) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(500ms));
    RawClient client(link.port);
    ASSERT_EQ((client.send("f\n"), client.read_lines(1)), "14074000\n");
    sim.unplug();
    for (int i = 0; i < 200 && link.drain_for(20ms); ++i) {
    }
    EXPECT_TRUE(client.closed_by_server()) << "the worker ended, so did the server";
}

namespace {

// What a browser sends for a no-cors POST of "F 7100000\nT 1\n" to the server.
constexpr const char* browser_post_bytes =
    "POST / HTTP/1.1\r\nHost: 127.0.0.1:4532\r\nConnection: keep-alive\r\nContent-Length: 14\r\n"
    "Origin: null\r\nContent-Type: text/plain;charset=UTF-8\r\nAccept: */*\r\n\r\n"
    "F 7100000\nT 1\n";

std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

TEST(NetworkCatWithRigctl, WebPageRequestIsClosedAndNothingReachesTheRadio) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    RawClient page(link.port);
    ASSERT_TRUE(page.connected());
    page.send(browser_post_bytes);
    EXPECT_TRUE(page.closed_by_server());
    EXPECT_TRUE(link.drain_for(300ms));
    for (const std::string& frame : sim.frames("RX")) {
        EXPECT_NE(frame.rfind("FE FE 94 E0 05 ", 0), 0u) << "a frequency set: " << frame;
        EXPECT_NE(frame, "FE FE 94 E0 1C 00 01 FD") << "a keying";
    }
    EXPECT_EQ(run_rigctl(link, "f"), "14074000\n") << "Hamlib clients are still served";
}

// One client sends 10 MB of "T0\n", reading its answers as it goes (16 KB at a time, so its
// unread answers never reach the server's limit), and goes on until a second client's frequency
// has reached the radio: that one lands during the flood by construction.
TEST(NetworkCatWithRigctl, ReleaseFloodKeepsMemoryBoundedAndOtherClientsServed) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    constexpr std::size_t flood_bytes = 10'000'000;
    constexpr std::size_t give_up_bytes = 60'000'000;
    const std::string chunk = [] {
        std::string text;
        for (int i = 0; i < 5461; ++i)
            text += "T0\n";
        return text;
    }();
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> other_done{false};
    std::atomic<bool> flood_ok{true};
    const std::size_t before = resident_bytes();
    std::thread flood([&] {
        RawClient flooder(link.port);
        const std::size_t answers_per_chunk = 5461;
        while ((sent < flood_bytes || !other_done) && sent < give_up_bytes) {
            if (!flooder.send(chunk)) {
                flood_ok = false;
                return;
            }
            const std::string answers = flooder.read_lines(answers_per_chunk);
            if (static_cast<std::size_t>(std::count(answers.begin(), answers.end(), '\n')) !=
                answers_per_chunk) {
                flood_ok = false;
                return;
            }
            sent += chunk.size();
        }
    });
    std::size_t peak = before;
    while (sent < flood_bytes / 5 && flood_ok)
        link.drain_for(5ms);
    RawClient other(link.port);
    const auto asked = std::chrono::steady_clock::now();
    other.send("F 7074000\n");
    const std::string answer = other.read_lines(1);
    const auto answered = std::chrono::steady_clock::now();
    bool reached = false;
    std::chrono::steady_clock::time_point reached_at{};
    while (flood_ok && sent < give_up_bytes && !reached && answer == "RPRT 0\n") {
        peak = std::max(peak, resident_bytes());
        for (const auto& frame : sim.frames("RX"))
            reached = reached || frame == "FE FE 94 E0 05 00 40 07 07 00 FD";
        reached_at = std::chrono::steady_clock::now();
        if (!reached) link.drain_for(10ms);
    }
    other_done = true;
    while (sent < flood_bytes && flood_ok) {
        peak = std::max(peak, resident_bytes());
        link.drain_for(10ms);
    }
    flood.join();
    peak = std::max(peak, resident_bytes());
    const auto ms = [](auto span) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
    };
    std::printf("[ figure ] release flood: %zu bytes of T0 sent, RSS %zu KiB before, peak growth "
                "%zd KiB; second client's F answered in %lld ms, reached the radio's log in "
                "%lld ms\n",
                sent.load(), before / 1024, static_cast<std::ptrdiff_t>(peak - before) / 1024,
                ms(answered - asked), ms(reached_at - asked));
    EXPECT_TRUE(flood_ok) << "every T0 was answered and the flooder never closed";
    EXPECT_EQ(answer, "RPRT 0\n") << "the second client is not refused";
    EXPECT_TRUE(reached) << "the second client's frequency reached the radio during the flood";
    EXPECT_GE(sent.load(), flood_bytes);
    // The address sanitizer keeps every freed block in a quarantine of up to 256 MiB and the
    // thread sanitizer keeps shadow memory, so the process's resident size there says nothing
    // about what the server holds.
    if (!sanitized) {
        EXPECT_LT(peak - before, 8u << 20) << "resident memory grows by less than 8 MiB";
    }
}

// A program the console starts (the browser, the file dialog) must not hold a client's socket:
// the client would never see the server close it.
TEST(NetworkCatSockets, ClosedClientSeesTheCloseWhileAChildProgramRuns) {
    auto bound = listen_on_loopback(0);
    ASSERT_TRUE(bound.listener) << bound.error;
    RawClient client(bound.listener->port());
    ASSERT_TRUE(client.connected());
    std::unique_ptr<TcpStream> stream;
    for (int i = 0; i < 300 && !stream; ++i) {
        stream = bound.listener->accept();
        if (!stream) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(stream);
    std::string sleep_name = "sleep", seconds = "60";
    char* argv[] = {sleep_name.data(), seconds.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    stream.reset();
    EXPECT_TRUE(client.closed_by_server()) << "the child kept the accepted socket open";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Hamlib's keyer and voice memory commands reach the simulated radio through the encoder:
// the text keys it in CW, the stop ends it, a voice memory plays.
TEST(NetworkCatWithRigctl, KeyerTextStopAndVoiceMemoryReachTheRadio) {
    kovarel::testing::SimProcess sim({"--vfo-a", "7030000,CW"});
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s)); // the server learns the radio's mode
    ASSERT_NE(link.port.load(), 0);
    // rigctl takes the long forms among its arguments without their backslash.
    const auto output = run_rigctl(link, "b 'cq test de f4kov' stop_morse send_voice_mem 2");
    EXPECT_EQ(output.find("rror"), std::string::npos) << output;
    EXPECT_TRUE(link.drain_for(300ms));
    const auto received = sim.frames("RX");
    const auto end = static_cast<std::ptrdiff_t>(received.size());
    const auto text =
        position(received, "FE FE 94 E0 17 43 51 20 54 45 53 54 20 44 45 20 46 34 4B 4F 56 FD");
    const auto stop = position(received, "FE FE 94 E0 17 FF FD", text);
    const auto voice = position(received, "FE FE 94 E0 28 00 02 FD", stop);
    EXPECT_LT(text, end) << "the text in upper case";
    EXPECT_LT(stop, end) << "then the stop";
    EXPECT_LT(voice, end) << "then voice memory 2";
    std::vector<std::string> events;
    for (const std::string& line : sim.frames("EV"))
        if (line.rfind("cw ", 0) == 0 || line.rfind("voice ", 0) == 0) events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{"cw CQ TEST DE F4KOV", "cw stop", "voice 2"}));
}

// Out of CW the keyer's text is refused and nothing reaches the radio.
TEST(NetworkCatWithRigctl, KeyerTextOutOfCwIsRefused) {
    kovarel::testing::SimProcess sim;
    ServedLink link(sim.port());
    ASSERT_TRUE(link.drain_for(1s));
    const auto output = run_rigctl(link, "b 'cq test'");
    EXPECT_NE(output.find("send_morse"), std::string::npos) << output;
    EXPECT_TRUE(link.drain_for(300ms));
    for (const std::string& frame : sim.frames("RX"))
        EXPECT_NE(frame.rfind("FE FE 94 E0 17", 0), 0u) << frame;
}
