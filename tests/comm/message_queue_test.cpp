#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "support/message_queue.h"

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
            for (int i = 0; i < per_thread; ++i)
                s.send(t * per_thread + i);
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
    for (auto& p : producers)
        p.join();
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

TEST(MessageQueue, SendersSeeWhenABurstHasBeenTaken) {
    auto [sender, receiver] = MessageQueue<int>::create();
    const auto other = sender; // a second producer, as the bridge is
    EXPECT_TRUE(other.send(0));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(sender.send(i));
    const std::uint64_t burst_end = sender.sent_count();
    EXPECT_EQ(burst_end, 4u) << "counts every producer's items";
    EXPECT_TRUE(other.send(4));
    for (int taken = 0; taken < 4; ++taken) {
        EXPECT_LT(sender.taken_count(), burst_end) << taken;
        ASSERT_TRUE(receiver.try_receive());
    }
    EXPECT_EQ(sender.taken_count(), burst_end);
    EXPECT_EQ(other.taken_count(), burst_end);
    EXPECT_TRUE(receiver.try_receive().has_value());
    EXPECT_EQ(sender.taken_count(), 5u);
    for (int i : {5, 6, 7})
        sender.send(i);
    receiver.edit_waiting([](std::deque<int>& waiting) { std::erase(waiting, 6); });
    EXPECT_EQ(sender.taken_count(), 6u) << "an item removed out of turn counts as taken";
    EXPECT_EQ(MessageQueue<int>::Sender{}.sent_count(), 0u) << "an empty handle counts nothing";
}

// A receiver waiting on its doorbell is woken by an item sent from another thread, by a send or
// by an edit that adds; a ring while it does not wait is kept for its next wait. The deadline is
// a minute away: a send that failed to ring would fail the test, never pass it by luck.
TEST(MessageQueue, ItemsSentFromAnotherThreadRingTheReceiversDoorbell) {
    auto [sender, receiver] = MessageQueue<int>::create();
    auto doorbell = std::make_shared<WakeSignal>();
    receiver.ring_on_send(doorbell);
    const auto far = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const std::function<void(const MessageQueue<int>::Sender&)> puts[] = {
        [](const MessageQueue<int>::Sender& s) { s.send(1); },
        [](const MessageQueue<int>::Sender& s) {
            s.edit_waiting([](std::deque<int>& waiting) { waiting.push_back(2); });
        },
    };
    for (const auto& put : puts) {
        std::thread other([&] { put(sender); });
        EXPECT_TRUE(doorbell->wait_until(far));
        other.join();
    }
    sender.send(3);
    EXPECT_TRUE(doorbell->take()) << "the ring is kept";
    EXPECT_FALSE(doorbell->take()) << "and taken once";
    receiver.release();
    sender.send(4);
    EXPECT_FALSE(doorbell->take()) << "a receiver gone is rung no more";
}
