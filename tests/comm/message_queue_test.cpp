#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "comm/message_queue.h"

using namespace kovarel;

TEST(MessageQueue, ReceiveTellsEmptyFromEverySenderGone) {
    auto [sender, receiver] = MessageQueue<int>::create();
    int value = 0;
    EXPECT_EQ(receiver.try_receive(value), ReceiveStatus::Empty);
    auto copy = sender;
    EXPECT_TRUE(sender.send(1));
    sender.release();
    EXPECT_EQ(receiver.try_receive(value), ReceiveStatus::Item);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(receiver.try_receive(value), ReceiveStatus::Empty); // the copy still sends
    copy.release();
    EXPECT_EQ(receiver.try_receive(value), ReceiveStatus::Disconnected);
}

TEST(MessageQueue, SendFailsOnceTheReceiverIsGone) {
    auto [sender, receiver] = MessageQueue<int>::create();
    receiver.release();
    EXPECT_FALSE(sender.send(1));
}

TEST(MessageQueue, ManyProducersKeepEachOnesOrder) {
    auto [sender, receiver] = MessageQueue<int>::create();
    constexpr int per_thread = 20000;
    std::vector<std::thread> producers;
    for (int t = 0; t < 3; ++t) {
        producers.emplace_back([t, s = sender]() {
            for (int i = 0; i < per_thread; ++i) s.send(t * per_thread + i);
        });
    }
    sender.release();
    std::array<int, 3> next{0, per_thread, 2 * per_thread};
    int received = 0;
    for (;;) {
        int value = 0;
        const auto status = receiver.try_receive(value);
        if (status == ReceiveStatus::Disconnected) break;
        if (status == ReceiveStatus::Empty) continue;
        auto& expected = next[static_cast<std::size_t>(value / per_thread)];
        ASSERT_EQ(value, expected);
        ++expected;
        ++received;
    }
    for (auto& p : producers) p.join();
    EXPECT_EQ(received, 3 * per_thread);
}

TEST(MessageQueue, PendingCountsEverySendersItemsAndEditingTakesOneOutOfTurn) {
    auto [sender, receiver] = MessageQueue<int>::create();
    const auto copy = sender;
    EXPECT_EQ(sender.pending(), 0u);
    for (int i : {1, 2, 3})
        sender.send(i);
    copy.send(4);
    EXPECT_EQ(sender.pending(), 4u);
    EXPECT_EQ(copy.pending(), 4u);
    const auto taken = receiver.edit_waiting([](std::deque<int>& waiting) {
        const auto three = std::find(waiting.begin(), waiting.end(), 3);
        waiting.erase(three);
        return 3;
    });
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(sender.pending(), 3u);
    std::vector<int> rest;
    for (auto item = receiver.try_receive(); item; item = receiver.try_receive())
        rest.push_back(*item);
    EXPECT_EQ(rest, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(MessageQueue<int>::Sender().pending(), 0u);
}
