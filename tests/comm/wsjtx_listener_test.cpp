// The WSJT-X listener over real loopback sockets: contacts arrive in both forms, what does not
// parse is counted and never queued, a port in use is told in the log's words, and a
// multicast group is heard on the loopback interface. The bounded queue's limit is proven
// without sockets, so that no datagram lost by the system can change a count.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "comm/wsjtx_listener.h"
#include "support/bounded_queue.h"
#include "wsjtx_stream_writer.h"

using namespace kovarel;
using namespace std::chrono_literals;

namespace {

// The listener's wake-ups, for a test that waits on what they announce.
struct Doorbell {
    std::mutex mutex;
    std::condition_variable rung;
    int rings = 0;
    std::function<void()> wake() {
        return [this] {
            std::lock_guard lock(mutex);
            ++rings;
            rung.notify_all();
        };
    }
};

// Takes contacts until `count` have come or the listener has refused `refused` datagrams; the
// deadline only ends a hung test.
std::vector<WsjtxContact> gather(WsjtxListener& listener, Doorbell& bell, std::size_t count,
                                 std::uint64_t refused = 0) {
    std::vector<WsjtxContact> all;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < give_up) {
        for (auto& contact : listener.take_contacts())
            all.push_back(std::move(contact));
        if (all.size() >= count && listener.refused_count() >= refused) break;
        std::unique_lock lock(bell.mutex);
        bell.rung.wait_for(lock, 50ms);
    }
    return all;
}

std::unique_ptr<UdpSocket> sender() {
    auto opened = open_udp_socket({loopback_address, 0});
    EXPECT_TRUE(opened.socket) << opened.error;
    return std::move(opened.socket);
}

TEST(WsjtxListener, BothFormsArriveAndWhatDoesNotParseIsCounted) {
    Doorbell bell;
    WsjtxListenerStart started = WsjtxListener::start({0, ""}, bell.wake());
    ASSERT_TRUE(started.listener) << started.error;
    WsjtxListener& listener = *started.listener;
    auto out = sender();
    const UdpEndpoint to{loopback_address, listener.port()};

    const auto qso = test::logged_qso_datagram(3, "F4ABC");
    test::WsjtxStreamWriter adif;
    adif.header(3, 12, "WSJT-X").text("<CALL:5>F4ABC<EOR>");
    test::WsjtxStreamWriter heartbeat;
    heartbeat.header(3, 0, "WSJT-X").u32(3).text("2.6").text("x");
    const std::vector<std::uint8_t> garbage{0xad, 0xbc, 0xcb, 0xda, 0, 0, 0, 3, 0, 0};

    ASSERT_TRUE(out->send_to(heartbeat.bytes, to));
    ASSERT_TRUE(out->send_to(garbage, to));
    ASSERT_TRUE(out->send_to(qso, to));
    ASSERT_TRUE(out->send_to(adif.bytes, to));
    const auto contacts = gather(listener, bell, 2, 1);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(std::get<WsjtxLoggedQso>(contacts[0]).call, "F4ABC");
    EXPECT_EQ(std::get<WsjtxLoggedAdif>(contacts[1]).adif, "<CALL:5>F4ABC<EOR>");
    EXPECT_EQ(listener.refused_count(), 1u);
    EXPECT_EQ(listener.dropped_count(), 0u);
    EXPECT_GE(bell.rings, 1);
}

TEST(WsjtxListener, APortInUseIsToldAsTheLogShowsIt) {
    auto holder = open_udp_socket({loopback_address, 0});
    ASSERT_TRUE(holder.socket);
    const std::uint16_t taken = holder.socket->local_port();
    const WsjtxListenerStart started = WsjtxListener::start({taken, ""}, {});
    EXPECT_FALSE(started.listener);
    EXPECT_EQ(started.error, "Port UDP " + std::to_string(taken) +
                                 " déjà utilisé : choisissez un groupe multicast …");
}

TEST(WsjtxListener, AnInvalidGroupIsRefusedBeforeAnySocket) {
    for (const char* group : {"192.168.1.1", "224.0.0", "240.0.0.1", "224.0.0.256", "abc"}) {
        EXPECT_EQ(multicast_group_address(group), std::nullopt) << group;
        EXPECT_FALSE(WsjtxListener::start({0, group}, {}).listener) << group;
    }
    EXPECT_EQ(multicast_group_address("224.0.0.1"), (std::array<std::uint8_t, 4>{224, 0, 0, 1}));
}

TEST(WsjtxListener, AGroupIsHeardOnLoopbackBesideAnotherListener) {
    Doorbell bell;
    const std::string group = "239.255.22.37";
    WsjtxListenerStart first = WsjtxListener::start({0, group}, bell.wake());
    ASSERT_TRUE(first.listener) << first.error;
    // Another program on the same group and port (a band map beside the log).
    WsjtxListenerStart second = WsjtxListener::start({first.listener->port(), group}, {});
    ASSERT_TRUE(second.listener) << second.error;

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(first.listener->port());
    ::inet_pton(AF_INET, group.c_str(), &to.sin_addr);
    const auto qso = test::logged_qso_datagram(3, "DL1AA");
    ASSERT_EQ(::sendto(fd, qso.data(), qso.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(qso.size()));
    ::close(fd);
    const auto contacts = gather(*first.listener, bell, 1);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(std::get<WsjtxLoggedQso>(contacts[0]).call, "DL1AA");
}

TEST(BoundedQueue, HoldsItsLimitAndCountsWhatItDrops) {
    BoundedQueue<int> queue(3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(queue.put(i), i < 3) << i;
    EXPECT_EQ(queue.dropped(), 2u);
    EXPECT_EQ(queue.take_all(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(queue.take_all().empty());
    EXPECT_TRUE(queue.put(7)) << "room again once taken";
    EXPECT_EQ(queue.take_all(), std::vector<int>{7});
}

} // namespace
