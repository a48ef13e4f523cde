// When the worker wakes, and when it wakes the console's thread.
#include <gtest/gtest.h>

#include "fake_link.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::hex;
using kovarel::testing::ScriptedPort;
using kovarel::testing::WorkerRig;
using kovarel::testing::WrittenFrame;

namespace {

const WrittenFrame* first_written(const WorkerRig& rig, const Bytes& bytes, milliseconds from) {
    for (const auto& w : rig.port->written)
        if (w.at >= from && w.bytes == bytes) return &w;
    return nullptr;
}

} // namespace

// A command queued while the worker waits leaves at once, or at its turn 20 ms after the last
// one, whichever queue it comes from: never at the next poll.
TEST(LinkWakeups, CommandQueuedDuringAWaitLeavesAtOnceOrAtItsTurn) {
    struct Case {
        const char* name;
        bool from_bridge;
        milliseconds previous_command; // zero for none
        milliseconds queued;
        milliseconds expected;
    };
    const Case cases[] = {
        {"the console's keying between polls", false, 0ms, 177ms, 177ms},
        {"the console's release 13 ms after its keying", false, 200ms, 213ms, 220ms},
        {"the console's release long after its keying", false, 200ms, 333ms, 333ms},
        {"a bridge client's release between polls", true, 0ms, 391ms, 391ms},
    };
    const Bytes keying = hex("FE FE 94 E0 1C 00 01 FD");
    const Bytes release = hex("FE FE 94 E0 1C 00 00 FD");
    for (const auto& c : cases) {
        WorkerRig rig(radio_models[0], true);
        rig.acknowledge_everything();
        rig.worker->start();
        if (c.previous_command > 0ms)
            rig.clock.at(c.previous_command, [&] { rig.commands.send(cmd::SetPtt{true}); });
        const bool transmit = c.previous_command == 0ms && !c.from_bridge;
        rig.clock.at(c.queued, [&] {
            const CommandSender& queue = c.from_bridge ? rig.bridge->commands : rig.commands;
            queue.send(cmd::SetPtt{transmit});
        });
        if (c.from_bridge) { // a client's release is written only after a keying
            rig.clock.at(c.queued - 50ms, [&] { rig.bridge->commands.send(cmd::SetPtt{true}); });
        }
        ASSERT_TRUE(rig.run_until(c.queued + 100ms)) << c.name;
        const WrittenFrame* sent = first_written(rig, transmit ? keying : release, c.queued);
        ASSERT_NE(sent, nullptr) << c.name;
        EXPECT_EQ(sent->at, c.expected) << c.name;
    }
}

// The console's thread is woken at the end of a pass that read a report which may change what
// it shows; a reading equal to the last one of its kind waits, at most a quarter second. Every
// report reaches it, in order.
TEST(LinkWakeups, RepeatedReadingsWaitAtMostAQuarterSecondOthersWakeAtOnce) {
    struct Case {
        const char* name;
        std::function<std::uint8_t(int)> reading; // the S meter's value at each of its polls
    };
    const Case cases[] = {
        {"a steady S meter", [](int) { return std::uint8_t{0x20}; }},
        {"an S meter moving at every reading", [](int i) { return static_cast<std::uint8_t>(i); }},
        {"one move among steady readings",
         [](int i) { return static_cast<std::uint8_t>(i == 10 || i == 11 ? 0x40 : 0x20); }},
    };
    for (const auto& c : cases) {
        WorkerRig rig;
        std::vector<std::pair<std::uint8_t, milliseconds>> replied; // value, put on the line
        int polls = 0;
        rig.port->respond = [&](const Bytes& sent, ScriptedPort::Shared& line) {
            if (sent[4] == 0x15 && sent[5] == 0x02) {
                const std::uint8_t value = c.reading(polls++);
                replied.emplace_back(value, rig.clock.elapsed());
                line.inbound.push_back(
                    build_frame(controller_address, 0x94, 0x15, 0x02, encode_level(value)));
            } else {
                line.inbound.push_back(hex("FE FE E0 94 FB FD"));
            }
        };
        std::vector<std::pair<std::uint8_t, milliseconds>> delivered; // value, woken for
        rig.on_redraw = [&] {
            for (const auto& event : rig.drain())
                if (const auto* meter = std::get_if<ev::Meter>(&event);
                    meter && meter->meter == 0x02)
                    delivered.emplace_back(meter->value, rig.clock.elapsed());
        };
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(3s)) << c.name;
        rig.stop->store(true);
        EXPECT_FALSE(rig.worker->pass());
        ASSERT_GT(replied.size(), 30u) << c.name;
        ASSERT_EQ(delivered.size(), replied.size()) << c.name;
        int wakes_for_repeats = 0;
        for (std::size_t i = 0; i < replied.size(); ++i) {
            EXPECT_EQ(delivered[i].first, replied[i].first) << c.name << ", reading " << i;
            const auto delay = delivered[i].second - replied[i].second;
            const bool repeat = i > 0 && replied[i].first == replied[i - 1].first;
            if (i + 1 < replied.size()) { // the last one is delivered by the stop
                EXPECT_LE(delay, repeat ? repeat_wake_limit + read_interval : read_interval)
                    << c.name << ", reading " << i;
            }
            if (repeat) ++wakes_for_repeats;
        }
        if (wakes_for_repeats > 20) {
            EXPECT_LE(rig.redraws, 3s / repeat_wake_limit + 4) << c.name;
        }
    }
}

// A setting read equal to the last one wakes the console at once for a while after a command,
// the console then showing its own value or ignoring readings; later it waits like a meter's.
TEST(LinkWakeups, RepeatedSettingReadWakesAtOnceAfterACommand) {
    WorkerRig rig;
    std::vector<milliseconds> replied;
    rig.port->respond = [&](const Bytes& sent, ScriptedPort::Shared& line) {
        if (sent.size() == 6 && sent[4] == 0x03) {
            replied.push_back(rig.clock.elapsed());
            line.inbound.push_back(hex("FE FE E0 94 03 00 40 07 07 00 FD"));
        } else {
            line.inbound.push_back(hex("FE FE E0 94 FB FD"));
        }
    };
    std::vector<milliseconds> delivered;
    rig.on_redraw = [&] {
        for (const auto& event : rig.drain())
            if (std::holds_alternative<ev::Frequency>(event))
                delivered.push_back(rig.clock.elapsed());
    };
    rig.worker->start();
    // The frequency is read every 4.05 s from 150 ms; the command falls 650 ms before the third
    // read.
    rig.clock.at(7600ms, [&] { rig.commands.send(cmd::SetControl{Control::AfGain, 10}); });
    ASSERT_TRUE(rig.run_until(13s));
    ASSERT_EQ(replied.size(), 4u);
    ASSERT_EQ(delivered.size(), 4u);
    const auto delay = [&](std::size_t i) { return delivered[i] - replied[i]; };
    EXPECT_LE(delay(0), read_interval) << "the first read is news";
    EXPECT_GT(delay(1), read_interval) << "a repeat waits";
    EXPECT_LE(delay(1), repeat_wake_limit + read_interval);
    EXPECT_LE(delay(2), read_interval) << "a repeat 650 ms after a command wakes at once";
    EXPECT_GT(delay(3), read_interval) << "long after the command, a repeat waits again";
}

// The grid's arithmetic: the next read instant after a moment, and when a poll is due again
// once sent, keeping its rate wherever the pass that carried it fell.
TEST(LinkWakeups, GridInstantsAndNextDueInstants) {
    const LinkTime origin = LinkTime{} + 150ms;
    struct GridCase {
        milliseconds now;
        milliseconds expected;
    };
    const GridCase grid_cases[] = {
        {100ms, 150ms}, // before the start: the start itself
        {150ms, 170ms}, // on an instant: the next one
        {151ms, 170ms}, {169ms, 170ms}, {170ms, 190ms}, {1000ms, 1010ms},
    };
    for (const auto& c : grid_cases)
        EXPECT_EQ(grid_instant_after(origin, 20ms, LinkTime{} + c.now), LinkTime{} + c.expected)
            << "after " << c.now.count() << " ms";
    struct DueCase {
        milliseconds due;
        milliseconds now;
        milliseconds expected;
    };
    const DueCase due_cases[] = {
        {300ms, 250ms, 300ms}, // not due yet: unchanged
        {300ms, 300ms, 450ms}, // sent on its instant
        {300ms, 310ms, 450ms}, // sent 10 ms late: the next one keeps the pace
        {450ms, 470ms, 600ms}, {600ms, 630ms, 750ms},
        {300ms, 750ms, 900ms}, // three missed while transmitting: not made up
    };
    for (const auto& c : due_cases)
        EXPECT_EQ(next_due(LinkTime{} + c.due, 150ms, LinkTime{} + c.now), LinkTime{} + c.expected)
            << "due " << c.due.count() << " ms, sent " << c.now.count() << " ms";
}

// Receiving with the scope streaming, the worker wakes only on its 20 ms grid from the start,
// every poll leaves on one of its instants, and each report reaches the console's thread, in
// order, at the pass that read it: one wake-up of that thread per pass at most.
TEST(LinkWakeups, PassesAndPollsShareOneGridAndEverySweepArrivesInOrder) {
    WorkerRig rig;
    rig.acknowledge_everything();
    // A sweep's reply every 66 ms, off the grid: each one a different S meter reading, so
    // each is news that wakes the console.
    std::vector<milliseconds> put_on_line;
    for (int i = 0; i < 150; ++i) {
        const milliseconds at = 157ms + i * 66ms;
        rig.clock.at(at, [&rig, &put_on_line, at, i] {
            put_on_line.push_back(at);
            rig.port->inbound.push_back(build_frame(controller_address, 0x94, 0x15, 0x02,
                                                    encode_level(static_cast<std::uint8_t>(i))));
        });
    }
    std::vector<std::pair<std::uint8_t, milliseconds>> delivered;
    rig.on_redraw = [&] {
        for (const auto& event : rig.drain())
            if (const auto* meter = std::get_if<ev::Meter>(&event); meter && meter->meter == 0x02)
                delivered.emplace_back(meter->value, rig.clock.elapsed());
    };
    rig.worker->start();
    std::vector<milliseconds> passes;
    while (rig.clock.elapsed() < 150ms + 10s) {
        passes.push_back(rig.clock.elapsed());
        ASSERT_TRUE(rig.worker->pass());
    }
    EXPECT_EQ(passes.size(), 500u) << "one pass every 20 ms";
    for (const milliseconds at : passes)
        EXPECT_EQ((at - 150ms) % read_interval, 0ms) << "a pass at " << at.count() << " ms";
    for (const auto& w : rig.port->written)
        EXPECT_EQ((w.at - 150ms) % meter_interval, 0ms) << "a poll at " << w.at.count() << " ms";
    EXPECT_LE(rig.redraws, static_cast<int>(passes.size()));
    ASSERT_EQ(delivered.size(), put_on_line.size());
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        EXPECT_EQ(delivered[i].first, static_cast<std::uint8_t>(i)) << "sweep " << i;
        EXPECT_LE(delivered[i].second - put_on_line[i], read_interval) << "sweep " << i;
    }
}

// The transmit state read again unchanged waits like a steady meter; one that changed (the
// radio keyed from its own panel, or unkeyed) wakes the console at the pass that read it, and
// so does every reading for a while after a keying the console sent.
TEST(LinkWakeups, SteadyTransmitStateWaitsAChangeOrAKeyingWakesAtOnce) {
    struct Case {
        const char* name;
        milliseconds radio_keyed_from; // the radio says it transmits from here to keyed_until
        milliseconds radio_keyed_until;
        milliseconds console_keys_at; // zero for never
    };
    const Case cases[] = {
        {"keyed on the radio's panel", 1000ms, 2000ms, 0ms},
        {"keyed by the console", 2030ms, 3000ms, 2000ms},
    };
    for (const auto& c : cases) {
        WorkerRig rig;
        std::vector<std::pair<bool, milliseconds>> replied; // state, put on the line
        rig.port->respond = [&](const Bytes& sent, ScriptedPort::Shared& line) {
            if (sent.size() == 7 && sent[4] == 0x1C && sent[5] == 0x00) {
                const auto now = rig.clock.elapsed();
                const bool on = now >= c.radio_keyed_from && now < c.radio_keyed_until;
                replied.emplace_back(on, now);
                line.inbound.push_back(on ? hex("FE FE E0 94 1C 00 01 FD")
                                          : hex("FE FE E0 94 1C 00 00 FD"));
            } else {
                line.inbound.push_back(hex("FE FE E0 94 FB FD"));
            }
        };
        std::vector<std::pair<bool, milliseconds>> delivered; // state, woken for
        rig.on_redraw = [&] {
            for (const auto& event : rig.drain())
                if (const auto* transmit = std::get_if<ev::Transmit>(&event))
                    delivered.emplace_back(transmit->on, rig.clock.elapsed());
        };
        if (c.console_keys_at > 0ms)
            rig.clock.at(c.console_keys_at, [&] { rig.commands.send(cmd::SetPtt{true}); });
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(4s)) << c.name;
        rig.stop->store(true);
        EXPECT_FALSE(rig.worker->pass());
        ASSERT_GT(replied.size(), 40u) << c.name;
        // The console's own keying is delivered too, as the transmitting flag it set.
        std::erase_if(delivered, [&](const auto& d) { return d.second < replied.front().second; });
        ASSERT_EQ(delivered.size(), replied.size()) << c.name;
        int waited = 0;
        for (std::size_t i = 0; i + 1 < replied.size(); ++i) {
            EXPECT_EQ(delivered[i].first, replied[i].first) << c.name << ", reading " << i;
            const auto delay = delivered[i].second - replied[i].second;
            const bool changed = i == 0 || replied[i].first != replied[i - 1].first;
            const bool after_keying =
                c.console_keys_at > 0ms && replied[i].second >= c.console_keys_at &&
                replied[i].second - c.console_keys_at < repeats_unwatched_after_command;
            if (changed || after_keying)
                EXPECT_LE(delay, read_interval) << c.name << ", reading " << i;
            else
                EXPECT_LE(delay, repeat_wake_limit + read_interval) << c.name << ", reading " << i;
            if (delay > read_interval) ++waited;
        }
        EXPECT_GT(waited, 10) << c.name << ": steady readings wait";
    }
}
