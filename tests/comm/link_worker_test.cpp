#include <gtest/gtest.h>

#include "fake_link.h"

using namespace kovarel;
using namespace std::chrono_literals;
using kovarel::testing::hex;
using kovarel::testing::WorkerRig;
using kovarel::testing::WrittenFrame;

namespace {

bool is_query(const WrittenFrame& w, std::initializer_list<std::uint8_t> body) {
    const auto& b = w.bytes;
    return b.size() == body.size() + 5 && std::equal(body.begin(), body.end(), b.begin() + 4);
}

std::vector<WrittenFrame> between(const std::vector<WrittenFrame>& all, milliseconds from,
                                  milliseconds to) {
    std::vector<WrittenFrame> out;
    for (const auto& w : all)
        if (w.at >= from && w.at < to) out.push_back(w);
    return out;
}

std::optional<std::string> link_error(const std::vector<LinkEvent>& events) {
    for (const auto& e : events)
        if (const auto* error = std::get_if<ev::LinkError>(&e)) return error->message;
    return std::nullopt;
}

} // namespace

TEST(LinkWorker, FirstCommandGoesOutOnTheFirstPass) {
    WorkerRig rig;
    rig.commands.send(cmd::SetFrequency{7'100'000});
    rig.worker->start();
    EXPECT_EQ(rig.clock.elapsed(), 150ms);
    ASSERT_TRUE(rig.worker->pass());
    ASSERT_FALSE(rig.port->written.empty());
    EXPECT_EQ(rig.port->written.front().bytes, hex("FE FE 94 E0 05 00 00 10 07 00 FD"));
    EXPECT_EQ(rig.port->written.front().at, 150ms);
}

TEST(LinkWorker, ThirtyCommandsGoOutInOrderTwentyMillisecondsApartBetweenPolls) {
    WorkerRig rig;
    rig.acknowledge_everything();
    for (std::uint8_t level = 0; level < 30; ++level)
        rig.commands.send(cmd::SetControl{Control::AfGain, level});
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(1500ms));
    std::vector<WrittenFrame> commands;
    bool polls_between = false;
    for (const auto& w : rig.port->written) {
        if (w.bytes.size() == 9 && w.bytes[4] == 0x14 && w.bytes[5] == 0x01)
            commands.push_back(w);
        else if (!commands.empty() && commands.size() < 30)
            polls_between = true;
    }
    ASSERT_EQ(commands.size(), 30u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(decode_level(std::span(commands[i].bytes).subspan(6, 2)), i);
        if (i) {
            EXPECT_GE(commands[i].at - commands[i - 1].at, 20ms);
        }
    }
    EXPECT_GE(commands.back().at - commands.front().at, 580ms);
    EXPECT_TRUE(polls_between);
}

TEST(LinkWorker, ReceivePlanRatesAndSlowRotationOrder) {
    WorkerRig rig;
    rig.acknowledge_everything();
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(150ms + 10s));
    const auto window = between(rig.port->written, 150ms, 150ms + 10s);
    int squelch = 0, s_meter = 0, tx_state = 0;
    std::vector<Bytes> slow;
    for (const auto& w : window) {
        if (is_query(w, {0x15, 0x01}))
            ++squelch;
        else if (is_query(w, {0x15, 0x02}))
            ++s_meter;
        else if (is_query(w, {0x1C, 0x00}))
            ++tx_state;
        else
            slow.push_back(w.bytes);
    }
    // 25 meter and 12.5 transmit-state queries a second, the first of each one interval after
    // the start; the slow rotation rides every fourth meter query, 160 ms apart (its period is
    // 150 ms at least): none is late.
    EXPECT_EQ(squelch + s_meter, 249);
    EXPECT_NEAR(squelch, s_meter, 1); // alternating
    EXPECT_EQ(tx_state, 124);
    EXPECT_EQ(slow.size(), 62u);
    const auto slow_rotation = slow_rotation_for(radio_models[0]);
    std::vector<SlowPollEntry> cycle(slow_rotation.begin(), slow_rotation.end());
    cycle.insert(cycle.end(), unselected_vfo_reads.begin(), unselected_vfo_reads.end());
    ASSERT_GE(slow.size(), cycle.size() + 1);
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const auto& entry = cycle[i % cycle.size()];
        Bytes expected = build_command(0x94, entry.command, entry.sub_command,
                                       std::span(entry.data.data(), entry.data_length));
        EXPECT_EQ(slow[i], expected) << "slow poll " << i;
    }
    EXPECT_EQ(slow[15], hex("FE FE 94 E0 1A 05 00 60 FD"));
    EXPECT_EQ(slow[21], hex("FE FE 94 E0 14 0C FD"));
    EXPECT_EQ(slow[23], hex("FE FE 94 E0 27 15 FD"));
}

// The rotation read against the transceiver's documentation, entry by entry.
TEST(LinkWorker, SlowRotationQueriesAreTheDocumentedFrames) {
    const char* const documented[] = {
        "FE FE 94 E0 03 FD",          "FE FE 94 E0 04 FD",          "FE FE 94 E0 07 FD",
        "FE FE 94 E0 0F FD",          "FE FE 94 E0 14 01 FD",       "FE FE 94 E0 14 02 FD",
        "FE FE 94 E0 14 03 FD",       "FE FE 94 E0 14 0A FD",       "FE FE 94 E0 14 0B FD",
        "FE FE 94 E0 14 0E FD",       "FE FE 94 E0 14 15 FD",       "FE FE 94 E0 16 02 FD",
        "FE FE 94 E0 11 FD",          "FE FE 94 E0 16 12 FD",       "FE FE 94 E0 1C 01 FD",
        "FE FE 94 E0 1A 05 00 60 FD", "FE FE 94 E0 1A 05 00 65 FD", "FE FE 94 E0 16 22 FD",
        "FE FE 94 E0 16 40 FD",       "FE FE 94 E0 14 12 FD",       "FE FE 94 E0 14 06 FD",
        "FE FE 94 E0 14 0C FD",       "FE FE 94 E0 16 47 FD",       "FE FE 94 E0 27 15 FD",
        "FE FE 94 E0 26 00 FD",
    };
    const auto slow_rotation = slow_rotation_for(radio_models[0]);
    ASSERT_EQ(slow_rotation.size(), std::size(documented));
    for (std::size_t i = 0; i < slow_rotation.size(); ++i) {
        const auto& entry = slow_rotation[i];
        EXPECT_EQ(build_command(0x94, entry.command, entry.sub_command,
                                std::span(entry.data.data(), entry.data_length)),
                  hex(documented[i]))
            << "slow poll " << i;
    }
}

// The data flag's read closes the rotation: 26 00 where the model has it, 1A 06 on the IC-7100;
// every other entry is the same on every model.
TEST(LinkWorker, DataFlagIsReadWithTheModelsCommand) {
    const char* const expected[] = {"26 00", "26 00", "26 00", "1A 06", "26 00"};
    const auto reference = slow_rotation_for(radio_models[0]);
    for (const RadioModel& model : radio_models) {
        const auto rotation = slow_rotation_for(model);
        const SlowPollEntry& last = rotation.back();
        EXPECT_EQ(build_command(0x94, last.command, last.sub_command, {}),
                  hex(std::string("FE FE 94 E0 ") + expected[model.index] + " FD"))
            << model.short_name;
        EXPECT_TRUE(std::equal(rotation.begin(), rotation.end() - 1, reference.begin()))
            << model.short_name;
    }
}

// The VFO not selected is read after the rotation where the model addresses it; the IC-7100
// has no such read, and its rotation is the common one alone.
TEST(LinkWorker, UnselectedVfoIsReadWhereTheModelAddressesIt) {
    for (const auto& model : radio_models) {
        WorkerRig rig(model);
        rig.acknowledge_everything(model.civ_address);
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(8800ms)) << model.short_name; // two cycles, not three
        std::vector<Bytes> reads;
        for (const auto& w : rig.port->written)
            if ((w.bytes[4] == 0x25 || w.bytes[4] == 0x26) && w.bytes[5] == 0x01)
                reads.push_back(w.bytes);
        const auto a = model.civ_address;
        const std::vector<Bytes> expected =
            model.has_vfo_commands
                ? std::vector<Bytes>{build_command(a, 0x25, 0x01), build_command(a, 0x26, 0x01),
                                     build_command(a, 0x25, 0x01), build_command(a, 0x26, 0x01)}
                : std::vector<Bytes>{};
        EXPECT_EQ(reads, expected) << model.short_name;
    }
}

TEST(LinkWorker, UnselectedVfoRepliesAreReported) {
    WorkerRig rig;
    rig.port->inbound.push_back(hex("FE FE E0 94 25 01 00 60 13 10 00 FD"));
    rig.port->inbound.push_back(hex("FE FE E0 94 26 01 03 00 02 FD"));
    rig.port->inbound.push_back(hex("FE FE E0 94 26 01 01 01 01 FD"));
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(300ms));
    std::vector<std::string> seen;
    for (const auto& e : rig.drain()) {
        if (const auto* f = std::get_if<ev::UnselectedFrequency>(&e))
            seen.push_back("frequency " + std::to_string(f->hz));
        if (const auto* m = std::get_if<ev::UnselectedMode>(&e))
            seen.push_back("mode " + std::string(mode_name(m->mode)) + " " +
                           std::to_string(m->filter) + (m->data ? " data" : ""));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"frequency 10136000", "mode CW 2", "mode USB 1 data"}));
}

// A set on the VFO not selected is one group of frames: nothing the worker polls may come
// between the exchange and the exchange back, or the radio's reply would describe the other VFO.
TEST(LinkWorker, UnselectedVfoSetsAreUninterruptedGroups) {
    struct Case {
        const RadioModel& model;
        LinkCommand command;
        std::vector<std::string> group;
    };
    const RadioModel& ic7300 = radio_models[0];
    const RadioModel& ic705 = radio_models[1];
    const RadioModel& ic9700 = radio_models[2];
    const RadioModel& ic7100 = radio_models[3];
    const RadioModel& ic7610 = radio_models[4];
    const std::vector<Case> cases{
        {ic7300, cmd::SetUnselectedFrequency{14'076'000}, {"FE FE 94 E0 25 01 00 60 07 14 00 FD"}},
        {ic705, cmd::SetUnselectedFrequency{144'174'000}, {"FE FE A4 E0 25 01 00 40 17 44 01 FD"}},
        {ic9700,
         cmd::SetUnselectedMode{2, OperatingMode::Usb, true},
         {"FE FE A2 E0 26 01 01 01 02 FD"}},
        {ic7610,
         cmd::SetUnselectedMode{1, OperatingMode::Cw, false},
         {"FE FE 98 E0 26 01 03 00 01 FD"}},
        {ic7100,
         cmd::SetUnselectedFrequency{14'076'000},
         {"FE FE 88 E0 07 B0 FD", "FE FE 88 E0 05 00 60 07 14 00 FD", "FE FE 88 E0 07 B0 FD"}},
        {ic7100,
         cmd::SetUnselectedMode{1, OperatingMode::Usb, true},
         {"FE FE 88 E0 07 B0 FD", "FE FE 88 E0 06 01 01 FD", "FE FE 88 E0 1A 06 01 01 FD",
          "FE FE 88 E0 07 B0 FD"}},
        {ic7100,
         cmd::SetUnselectedMode{3, OperatingMode::Lsb, false},
         {"FE FE 88 E0 07 B0 FD", "FE FE 88 E0 06 00 03 FD", "FE FE 88 E0 1A 06 00 00 FD",
          "FE FE 88 E0 07 B0 FD"}},
    };
    for (const auto& c : cases) {
        WorkerRig rig(c.model, false, true);
        rig.acknowledge_everything(c.model.civ_address);
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(1s));
        // Sent by a client of the network server, while every poll timer is due.
        ASSERT_TRUE(rig.network->commands.send(c.command));
        ASSERT_TRUE(rig.run_until(2s));
        const auto& written = rig.port->written;
        const auto first = std::find_if(written.begin(), written.end(), [&](const WrittenFrame& w) {
            return w.bytes == hex(c.group.front());
        });
        ASSERT_NE(first, written.end()) << c.model.short_name;
        ASSERT_LE(static_cast<std::size_t>(written.end() - first), written.size());
        std::vector<std::string> group;
        for (auto w = first; w != written.end() && group.size() < c.group.size(); ++w) {
            std::string text;
            for (const auto b : w->bytes) {
                static const char* digits = "0123456789ABCDEF";
                text += std::string(text.empty() ? "" : " ") + digits[b >> 4] + digits[b & 15];
            }
            group.push_back(text);
        }
        EXPECT_EQ(group, c.group) << c.model.short_name;
        if (c.group.size() > 1) {
            EXPECT_GE((first + static_cast<std::ptrdiff_t>(c.group.size()) - 1)->at - first->at,
                      group_frame_gap * static_cast<int>(c.group.size() - 1))
                << "the radio is given time to act on each frame";
        }
    }
}

TEST(LinkWorker, PttSwitchesToTransmitPlanUntilTheRadioSaysReceive) {
    WorkerRig rig;
    bool radio_transmitting = true;
    rig.port->respond = [&](const Bytes& sent, kovarel::testing::ScriptedPort::Shared& line) {
        if (sent.size() == 7 && sent[4] == 0x1C && sent[5] == 0x00)
            line.inbound.push_back(
                build_frame(0xE0, 0x94, 0x1C, 0x00,
                            std::array<std::uint8_t, 1>{
                                static_cast<std::uint8_t>(radio_transmitting ? 1 : 0)}));
        else
            line.inbound.push_back(build_frame(0xE0, 0x94, civ_ack, std::nullopt));
    };
    rig.commands.send(cmd::SetPtt{true});
    rig.worker->start();
    ASSERT_TRUE(rig.worker->pass());
    EXPECT_TRUE(rig.worker->state().transmitting); // before any confirmation
    ASSERT_TRUE(rig.run_until(1150ms));
    const auto tx_window = between(rig.port->written, 200ms, 1150ms);
    std::vector<std::uint8_t> meters;
    for (const auto& w : tx_window) {
        EXPECT_TRUE(is_query(w, {0x15, w.bytes[5]}) || is_query(w, {0x1C, 0x00}))
            << "no slow polls while transmitting";
        if (w.bytes[4] == 0x15) meters.push_back(w.bytes[5]);
    }
    ASSERT_GE(meters.size(), 8u);
    for (std::size_t i = 0; i + 1 < meters.size(); ++i)
        EXPECT_EQ(
            meters[i + 1],
            transmit_meters[(std::find(transmit_meters.begin(), transmit_meters.end(), meters[i]) -
                             transmit_meters.begin() + 1) %
                            4]);
    radio_transmitting = false; // the radio drops out of transmit by itself
    ASSERT_TRUE(rig.run_until(1400ms));
    EXPECT_FALSE(rig.worker->state().transmitting);
    const auto rx_window = between(rig.port->written, 1300ms, 1400ms);
    EXPECT_TRUE(std::any_of(rx_window.begin(), rx_window.end(), [](const WrittenFrame& w) {
        return is_query(w, {0x15, 0x02}) || is_query(w, {0x15, 0x01});
    }));
}

TEST(LinkWorker, SilentRadioIsLostTwoAndAHalfSecondsAfterStart) {
    WorkerRig rig;
    rig.worker->start();
    EXPECT_FALSE(rig.run_until(10s));
    EXPECT_EQ(link_error(rig.drain()), std::string(link_lost_text));
    EXPECT_GE(rig.clock.elapsed(), 2650ms);
    EXPECT_LE(rig.clock.elapsed(), 2700ms);
    EXPECT_TRUE(rig.port->closed);
}

TEST(LinkWorker, AcknowledgementsAloneKeepTheLinkAlive) {
    WorkerRig rig;
    rig.acknowledge_everything();
    rig.worker->start();
    EXPECT_TRUE(rig.run_until(20s));
    EXPECT_FALSE(link_error(rig.drain()));
}

TEST(LinkWorker, PowerOnGraceStopsPollingIgnoresReadErrorsAndAllowsSevenSeconds) {
    WorkerRig rig;
    rig.commands.send(cmd::SetPower{true});
    rig.worker->start();
    ASSERT_TRUE(rig.worker->pass());
    ASSERT_TRUE(rig.worker->waking());
    const auto burst_at = rig.port->written.front().at;
    EXPECT_EQ(burst_at, 500ms); // 150 ms start + 350 ms before the burst
    EXPECT_EQ(rig.port->written.front().bytes.size(), 157u);
    rig.port->read_error = "Input/output error"; // the radio's USB port vanishes while it wakes
    ASSERT_TRUE(rig.run_until(150ms + 5s - 20ms));
    EXPECT_EQ(rig.port->written.size(), 1u) << "nothing polled during the grace";
    rig.port->read_error.reset();
    // Silent radio: lost 7.5 s after the power-on command was taken.
    EXPECT_FALSE(rig.run_until(20s));
    EXPECT_EQ(link_error(rig.drain()), std::string(link_lost_text));
    EXPECT_NEAR(static_cast<double>(rig.clock.elapsed().count()), 150 + 7500, 30);
}

TEST(LinkWorker, RadioAnsweringWithinTheGraceKeepsTheLink) {
    WorkerRig rig;
    rig.commands.send(cmd::SetPower{true});
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(150ms + 6s));
    rig.acknowledge_everything(); // polling resumed after 5 s; the radio answers at 6 s
    rig.port->inbound.push_back(build_frame(0xE0, 0x94, civ_ack, std::nullopt));
    EXPECT_TRUE(rig.run_until(15s));
    EXPECT_FALSE(link_error(rig.drain()));
}

TEST(LinkWorker, ReadErrorEndsTheLinkWithTheSystemMessage) {
    WorkerRig rig;
    rig.acknowledge_everything();
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(1s));
    rig.port->read_error = "No such device";
    EXPECT_FALSE(rig.run_until(2s));
    EXPECT_EQ(link_error(rig.drain()), "Liaison série perdue : No such device");
    EXPECT_TRUE(rig.port->closed);
}

TEST(LinkWorker, StoppingWhileTransmittingReleasesPttBeforeThePortCloses) {
    struct Case {
        const char* name;
        bool queue_release;
        bool raise_flag;
    };
    for (const auto& c :
         std::initializer_list<Case>{{"disconnect: release, Stop and flag", true, true},
                                     {"flag alone", false, true},
                                     {"Stop command alone", false, false}}) {
        WorkerRig rig;
        rig.acknowledge_everything();
        rig.commands.send(cmd::SetPtt{true});
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(500ms));
        ASSERT_TRUE(rig.worker->state().transmitting);
        if (c.queue_release) rig.commands.send(cmd::SetPtt{false});
        rig.commands.send(cmd::Stop{});
        if (c.raise_flag) rig.stop->store(true);
        EXPECT_FALSE(rig.run_until(2s)) << c.name;
        EXPECT_TRUE(rig.port->closed) << c.name;
        const WrittenFrame* last_ptt = nullptr;
        for (const auto& w : rig.port->written)
            if (is_query(w, {0x1C, 0x00, 0x00}) || is_query(w, {0x1C, 0x00, 0x01})) last_ptt = &w;
        ASSERT_NE(last_ptt, nullptr) << c.name;
        EXPECT_EQ(last_ptt->bytes, hex("FE FE 94 E0 1C 00 00 FD")) << c.name;
    }
}

TEST(LinkWorker, NoiseOnTheLineNeverStopsTheLink) {
    WorkerRig rig;
    std::uint32_t seed = 12345;
    rig.port->respond = [&](const Bytes&, kovarel::testing::ScriptedPort::Shared& line) {
        Bytes noise(64);
        for (auto& b : noise) {
            seed = seed * 1103515245 + 12345;
            b = static_cast<std::uint8_t>(seed >> 16);
        }
        line.inbound.push_back(noise);
        line.inbound.push_back(hex("FE FE 94 E0 03 FD"));       // our echo
        line.inbound.push_back(hex("FE FE E0 94 03 00 40 07")); // truncated
        line.inbound.push_back(hex("FE FE E0 A2 FB FD"));       // another radio
        line.inbound.push_back(hex("FE FE E0 94 FB FD"));       // alive
    };
    rig.worker->start();
    EXPECT_TRUE(rig.run_until(10s));
    EXPECT_FALSE(link_error(rig.drain()));
}

// Whatever the worker believes: its belief may be 80 ms old.
TEST(LinkWorker, RadioFallingSilentIsAskedOnceToReleasePttBeforeTheLinkEnds) {
    for (const bool transmitting : {true, false}) {
        WorkerRig rig;
        rig.acknowledge_everything();
        if (transmitting) rig.commands.send(cmd::SetPtt{true});
        rig.worker->start();
        ASSERT_TRUE(rig.run_until(500ms));
        ASSERT_EQ(rig.worker->state().transmitting, transmitting);
        rig.port->respond = nullptr; // the radio stops answering
        const auto silent_from = rig.clock.elapsed();
        EXPECT_FALSE(rig.run_until(10s));
        EXPECT_EQ(link_error(rig.drain()), std::string(link_lost_text));
        std::vector<WrittenFrame> releases;
        for (const auto& w : between(rig.port->written, silent_from, 10s))
            if (is_query(w, {0x1C, 0x00, 0x00})) releases.push_back(w);
        ASSERT_EQ(releases.size(), 1u) << "one attempt, transmitting " << transmitting;
        // The last acknowledgement came during the pass before `silent_from`.
        EXPECT_GE(releases[0].at, silent_from + silence_limit - 100ms);
        EXPECT_EQ(rig.port->written.back().bytes, hex("FE FE 94 E0 1C 00 00 FD"))
            << "the release is the last thing written";
        EXPECT_TRUE(rig.port->closed);
    }
}

namespace {

// The positions, in what the worker wrote, of the frames whose command bytes match `body`.
std::vector<std::size_t> positions(const std::vector<WrittenFrame>& written,
                                   std::initializer_list<std::uint8_t> body) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < written.size(); ++i)
        if (is_query(written[i], body)) out.push_back(i);
    return out;
}

} // namespace

TEST(LinkWorker, PttReleaseNeverWaitsBehindClientTrafficAndConsoleOrderIsKept) {
    struct Case {
        const char* name;
        std::vector<LinkCommand> console;
        std::vector<LinkCommand> client;
        std::size_t expected_frequency_sets;
        bool released_before_frequency_sets;
    };
    const std::vector<LinkCommand> client_burst(8, cmd::SetFrequency{7'100'000});
    auto with = [](std::vector<LinkCommand> commands, LinkCommand last) {
        commands.push_back(last);
        return commands;
    };
    const std::vector<Case> cases{
        {"the console's release ahead of a client's backlog",
         {cmd::SetPtt{false}},
         client_burst,
         8,
         true},
        {"a client's release ahead of its own backlog",
         {},
         with(client_burst, cmd::SetPtt{false}),
         8,
         true},
        {"a client's keying and release keep their order",
         {},
         {cmd::SetFrequency{7'100'000}, cmd::SetPtt{true}, cmd::SetPtt{false}},
         1,
         false},
        {"the console's own commands keep their order before its release",
         {cmd::SetFrequency{7'100'000}, cmd::SetPtt{false}},
         {},
         1,
         false},
        {"the console's release cancels a client's waiting keying",
         {cmd::SetPtt{false}},
         with(client_burst, cmd::SetPtt{true}),
         8,
         true},
    };
    // The client is the bridge's or the network server's, each running beside the other.
    for (const auto& c : cases) {
        for (const bool network_client : {false, true}) {
            const std::string name =
                std::string(c.name) + (network_client ? ", network client" : ", bridge client");
            WorkerRig rig(radio_models[0], true, true);
            rig.acknowledge_everything();
            rig.commands.send(cmd::SetPtt{true});
            rig.worker->start();
            ASSERT_TRUE(rig.bridge) << name;
            ASSERT_TRUE(rig.network) << name;
            ASSERT_TRUE(rig.run_until(300ms));
            ASSERT_TRUE(rig.worker->state().transmitting) << name;
            const auto before = rig.port->written.size();
            const CommandSender& client =
                network_client ? rig.network->commands : rig.bridge->commands;
            for (const auto& command : c.client)
                client.send(command);
            for (const auto& command : c.console)
                rig.commands.send(command);
            ASSERT_TRUE(rig.run_until(1s)) << name;
            const std::vector<WrittenFrame> after(rig.port->written.begin() +
                                                      static_cast<std::ptrdiff_t>(before),
                                                  rig.port->written.end());
            const auto sets = positions(after, {0x05, 0x00, 0x00, 0x10, 0x07, 0x00});
            const auto releases = positions(after, {0x1C, 0x00, 0x00});
            const auto keyings = positions(after, {0x1C, 0x00, 0x01});
            EXPECT_EQ(sets.size(), c.expected_frequency_sets) << name;
            ASSERT_FALSE(releases.empty()) << name;
            ASSERT_FALSE(sets.empty()) << name;
            EXPECT_EQ(releases.front() < sets.front(), c.released_before_frequency_sets) << name;
            // Every case ends released: no keying is written after the last release.
            EXPECT_TRUE(keyings.empty() || keyings.back() < releases.back()) << name;
            EXPECT_FALSE(rig.worker->state().transmitting) << name;
        }
    }
}

TEST(LinkWorker, BridgeAndNetworkServerEachGetEveryReport) {
    WorkerRig rig(radio_models[0], true, true);
    rig.port->respond = [](const Bytes& written, kovarel::testing::ScriptedPort::Shared& line) {
        if (written.size() == 6 && written[4] == 0x03)
            line.inbound.push_back(hex("FE FE E0 94 03 00 40 07 07 00 FD"));
    };
    rig.worker->start();
    ASSERT_TRUE(rig.bridge && rig.network);
    ASSERT_TRUE(rig.run_until(500ms));
    for (EventReceiver* peer : {&rig.bridge->events, &rig.network->events}) {
        bool tuned = false;
        LinkEvent event;
        while (peer->try_receive(event) == ReceiveStatus::Item)
            if (const auto* f = std::get_if<ev::Frequency>(&event)) tuned = f->hz == 7'074'000;
        EXPECT_TRUE(tuned);
    }
    bool console_tuned = false;
    for (const auto& event : rig.drain())
        if (const auto* f = std::get_if<ev::Frequency>(&event)) console_tuned = f->hz == 7'074'000;
    EXPECT_TRUE(console_tuned);
}

TEST(LinkWorker, NetworkClientReleaseGoesAheadOfTheBridgeBacklog) {
    WorkerRig rig(radio_models[0], true, true);
    rig.acknowledge_everything();
    rig.commands.send(cmd::SetPtt{true});
    rig.worker->start();
    ASSERT_TRUE(rig.run_until(300ms));
    const auto before = rig.port->written.size();
    for (int i = 0; i < 8; ++i)
        rig.bridge->commands.send(cmd::SetFrequency{7'100'000});
    rig.network->commands.send(cmd::SetPtt{false});
    ASSERT_TRUE(rig.run_until(1s));
    const std::vector<WrittenFrame> after(
        rig.port->written.begin() + static_cast<std::ptrdiff_t>(before), rig.port->written.end());
    const auto sets = positions(after, {0x05, 0x00, 0x00, 0x10, 0x07, 0x00});
    const auto releases = positions(after, {0x1C, 0x00, 0x00});
    ASSERT_EQ(sets.size(), 8u);
    ASSERT_FALSE(releases.empty());
    EXPECT_LT(releases.front(), sets.front());
}
