// Coming on line with a real link worker in virtual time, over a scripted transceiver whose two
// VFOs hold other frequencies and modes than the console's saved ones. The worker keeps polling
// while it writes the state push; wherever its polls fall, the radio and the console end on the
// saved state.
#include <array>

// console_fixture.h first: it names gtest's `testing` from inside namespace kovarel.
#include "console_fixture.h"
#include "fake_link.h"

namespace kovarel {

// Failures name the VFO's values rather than its bytes.
static void PrintTo(const VfoState& vfo, std::ostream* out) {
    *out << vfo.frequency_hz << " Hz, " << mode_name(vfo.mode) << ", filter " << int(vfo.filter)
         << (vfo.data_mode ? ", DATA" : "");
}

namespace {

using namespace std::chrono_literals;

// A transceiver reduced to what the push and the polls touch: two VFOs and the selected one.
// Frequency and mode reads answer for the selected VFO; meters and the transmit state read
// zero; everything else is acknowledged.
struct TwoVfoRadio {
    std::array<VfoState, 2> vfo;
    bool b_selected = false;

    VfoState& selected() { return vfo[b_selected ? 1 : 0]; }

    Bytes answer(const Bytes& frame) {
        const std::uint8_t command = frame[4];
        const std::span<const std::uint8_t> body(frame.data() + 5, frame.size() - 6);
        const auto reply = [](std::uint8_t c, std::optional<std::uint8_t> sub, Bytes data) {
            return build_frame(controller_address, 0x94, c, sub, data);
        };
        switch (command) {
        case 0x03:
            if (body.empty()) {
                const auto bcd = encode_frequency(selected().frequency_hz);
                return reply(0x03, std::nullopt, Bytes(bcd.begin(), bcd.end()));
            }
            break;
        case 0x04:
            if (body.empty())
                return reply(0x04, std::nullopt, {mode_code(selected().mode), selected().filter});
            break;
        case 0x05:
            selected().frequency_hz = decode_frequency(body.first<5>());
            break;
        case 0x06:
            selected().mode = *mode_from_code(body[0]);
            selected().filter = body[1];
            selected().data_mode = false;
            break;
        case 0x07:
            if (body.size() == 1) b_selected = body[0] == 0x01;
            break;
        case 0x15:
            return reply(0x15, body[0], body[0] == 0x01 ? Bytes{0x00} : Bytes{0x00, 0x00});
        case 0x1A:
            if (body.size() == 3 && body[0] == 0x06) {
                selected().data_mode = body[1] == 0x01;
                if (selected().data_mode) selected().filter = body[2];
            }
            break;
        case 0x1C:
            if (body.size() == 1 && body[0] == 0x00) return reply(0x1C, 0x00, {0x00});
            break;
        default:
            break;
        }
        return build_frame(controller_address, 0x94, civ_ack, std::nullopt);
    }
};

struct PushCase {
    const char* name;
    bool saved_vfo_b_active;
};

// The console's first frame falls at each offset of a 16 ms frame relative to the worker's
// start, so the worker's first frequency poll meets the push at every point of its opening.
class ConnectPush : public ConsoleFixture, public ::testing::WithParamInterface<PushCase> {
  protected:
    ConnectPush() {
        station.open_port = [this](const std::string&, std::uint32_t) -> OpenResult {
            return {std::make_unique<testing::ScriptedPort>(line), ""};
        };
        station.start_worker = [this](LinkContext context) {
            worker = std::make_unique<LinkWorker>(std::move(context), link_clock);
            return true;
        };
    }

    // A fresh line and worker clock, and the radio back on its own tuning.
    void reset_radio() {
        link_clock = {};
        *line = {};
        line->clock = &link_clock;
        line->respond = [this](const Bytes& frame, testing::ScriptedPort::Shared& port) {
            port.inbound.push_back(radio.answer(frame));
        };
        radio = TwoVfoRadio{{radio_start_a, radio_start_b}};
    }

    // Connects, then runs the console's frames and the worker's passes side by side until
    // `length` of virtual time has gone by.
    void connect_and_run(std::chrono::milliseconds first_frame_offset,
                         std::chrono::milliseconds length) {
        ASSERT_FALSE(app->connect(host).has_value());
        ASSERT_TRUE(worker);
        const ConsoleInstant connected = clock->now();
        worker->start();
        clock->advance(first_frame_offset);
        while (clock->now() - connected < length) {
            frame();
            while (link_clock.elapsed() < clock->now() - connected)
                ASSERT_TRUE(worker->pass());
        }
    }

    testing::VirtualClock link_clock;
    std::shared_ptr<testing::ScriptedPort::Shared> line =
        std::make_shared<testing::ScriptedPort::Shared>();
    std::unique_ptr<LinkWorker> worker;
    const VfoState radio_start_a{3'573'000, OperatingMode::Lsb, 3, false};
    const VfoState radio_start_b{7'100'000, OperatingMode::Am, 2, false};
    TwoVfoRadio radio;
};

TEST_P(ConnectPush, RadioAndConsoleEndOnTheSavedState) {
    const VfoState saved_a{14'074'000, OperatingMode::Usb, 1, false};
    const VfoState saved_b{10'136'000, OperatingMode::Cw, 2, true};
    for (int offset = 0; offset < 16; ++offset) {
        SCOPED_TRACE("first frame " + std::to_string(offset) + " ms after the worker's start");
        reset_radio();
        start();
        clock->advance(1s); // past the start's own hold-off
        RadioStatus& r = app->radio;
        r.vfo_a = saved_a;
        r.vfo_b = saved_b;
        r.vfo_b_active = GetParam().saved_vfo_b_active;
        r.load_current_from_active_vfo();
        app->tuning.last_sent_frequency = r.frequency_hz;

        connect_and_run(std::chrono::milliseconds(offset), 2500ms);
        if (HasFatalFailure()) return;

        EXPECT_EQ(radio.vfo[0], saved_a);
        EXPECT_EQ(radio.vfo[1], saved_b);
        EXPECT_EQ(radio.b_selected, GetParam().saved_vfo_b_active);
        EXPECT_EQ(r.vfo_a, saved_a);
        EXPECT_EQ(r.vfo_b, saved_b);
        EXPECT_EQ(r.vfo_b_active, GetParam().saved_vfo_b_active);
        EXPECT_EQ(r.current(), GetParam().saved_vfo_b_active ? saved_b : saved_a);
        app->disconnect();
        worker.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConnectPush,
                         ::testing::Values(PushCase{"SavedOnVfoA", false},
                                           PushCase{"SavedOnVfoB", true}),
                         [](const ::testing::TestParamInfo<PushCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kovarel
