// The beacon cycle in virtual time: phase order and lengths, the commands at each edge, what
// stops it (the stop button, a hand on the transmitter, the window, the link), the clamps, and
// the player's life inside the transmit phase.
#include <cmath>
#include <limits>

#include "console_fixture.h"
#include "fake_call_audio.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/sound_output.h"
#include "gui/tuning/vfo_actions.h"

namespace kovarel {
namespace {

using namespace std::chrono;

// The commands the cycle sends, as short words; anything else is "other".
std::string word(const LinkCommand& command) {
    if (const auto* ptt = std::get_if<cmd::SetPtt>(&command))
        return ptt->transmit ? "PTT on" : "PTT off";
    if (const auto* data = std::get_if<cmd::SetDataMode>(&command))
        return data->on ? "DATA on" : "DATA off";
    if (std::holds_alternative<cmd::Stop>(command)) return "Stop";
    return "other";
}

class BeaconCycle : public ConsoleFixture {
  protected:
    BeaconCycle() { station.store->table.clear(); }
    ConsoleShell& start_linked() {
        auto services = station.services(clock);
        services.audio = audio;
        app = std::make_unique<ConsoleShell>(std::move(services));
        auto link = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        commands.emplace(std::move(link.receiver));
        reports.emplace(std::move(events.sender));
        app->attach_link(std::move(link.sender), std::move(events.receiver));
        app->keyer_open = true;
        frames(2);
        taken();
        return *app;
    }
    // The commands sent since the last call.
    std::vector<std::string> taken() {
        std::vector<std::string> out;
        while (auto command = commands->try_receive())
            out.push_back(word(*command));
        return out;
    }
    // Lets virtual time run to `at` (from the test's own zero), one frame there.
    void frame_at(ConsoleInstant at) {
        if (clock->now() < at) clock->advance(at - clock->now());
        frame();
    }
    KeyerSlot& slot() { return app->keyer.settings.slots[app->keyer.launcher.selected]; }
    BeaconPhase phase() const { return app->keyer.launcher.phase; }

    std::shared_ptr<FakeCallAudio> audio = std::make_shared<FakeCallAudio>();
    std::optional<MessageQueue<LinkCommand>::Receiver> commands;
    std::optional<MessageQueue<LinkEvent>::Sender> reports;
};

// Slot 01 as it comes: data mode and PTT at once, 5 s keyed, 10 s listening, keyed again.
TEST_F(BeaconCycle, DefaultSlotTransmitsFiveSecondsAndListensTen) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    EXPECT_EQ(taken(), (std::vector<std::string>{"DATA on", "PTT on"}));
    EXPECT_EQ(phase(), BeaconPhase::Transmitting);
    EXPECT_TRUE(app->radio.transmitting);
    EXPECT_TRUE(app->radio.data_mode);

    frame_at(t0 + 5s - 1ms);
    EXPECT_EQ(phase(), BeaconPhase::Transmitting);
    EXPECT_TRUE(taken().empty());
    frame_at(t0 + 5s);
    EXPECT_EQ(phase(), BeaconPhase::Listening);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off"}));
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_TRUE(app->radio.data_mode) << "data mode stays on through the listen interval";

    frame_at(t0 + 15s - 1ms);
    EXPECT_EQ(phase(), BeaconPhase::Listening);
    frame_at(t0 + 15s);
    EXPECT_EQ(phase(), BeaconPhase::Transmitting);
    EXPECT_EQ(taken(), (std::vector<std::string>{"DATA on", "PTT on"}));

    stop_call_loop(app->keyer, *app);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off", "DATA off"}));
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_FALSE(app->radio.transmitting);
    EXPECT_FALSE(app->radio.data_mode);
    frame_at(t0 + 30s);
    EXPECT_TRUE(taken().empty()) << "a stopped loop sends nothing";
}

TEST_F(BeaconCycle, SlotWithoutDataModeOnlyKeys) {
    start_linked();
    slot().data_mode = false;
    slot().duration_s = 2.5f;
    slot().interval_s = 1.0f;
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT on"}));
    frame_at(t0 + 2500ms);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off"}));
    frame_at(t0 + 3500ms);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT on"}));
}

// Each phase change comes at the first frame after its edge; the next edge stays where the
// plan put it, so late frames do not add up over a long run.
TEST_F(BeaconCycle, LateFramesDoNotPushTheNextEdges) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    frame_at(t0 + 5s + 40ms);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    frame_at(t0 + 15s);
    EXPECT_EQ(phase(), BeaconPhase::Transmitting);
    frame_at(t0 + 20s + 30ms);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    EXPECT_EQ(countdown_text(phase_seconds_left(app->keyer, *app)), "10.0s restantes");
    frame_at(t0 + 30s);
    EXPECT_EQ(phase(), BeaconPhase::Transmitting);
    // After a stall (a machine that slept) the next phase is timed from when it really began.
    frame_at(t0 + 40s);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    EXPECT_EQ(app->keyer.launcher.phase_start, t0 + 40s);
}

// While it runs the console asks for a frame at least every 50 ms, and at the phase's edge.
TEST_F(BeaconCycle, RunningLoopAsksForItsNextFrame) {
    start_linked();
    slot().duration_s = 1.02f;
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    host.redraws_after.clear();
    frame_at(t0 + 1s);
    ASSERT_FALSE(host.redraws_after.empty());
    EXPECT_EQ(host.redraws_after.back(), 20ms) << "the edge is 20 ms away";
    host.redraws_after.clear();
    frame_at(t0 + 2s);
    ASSERT_FALSE(host.redraws_after.empty());
    EXPECT_EQ(host.redraws_after.back(), 50ms);
}

// The operator's own hand on the transmitter ends the loop, which then unkeys and leaves data.
TEST_F(BeaconCycle, ManualUnkeyWhileTransmittingStopsTheLoop) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    taken();
    app->radio.transmitting = false; // the VFO panel's transmit button, or a Transmit report
    app->send(cmd::SetPtt{false});
    frame();
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off", "PTT off", "DATA off"}));
}

TEST_F(BeaconCycle, SpaceBarKeyingWhileListeningStopsTheLoopAndUnkeys) {
    start_linked();
    app->connection.transceiver_on = true;
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    frame_at(t0 + 6s);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    taken();
    app->apply_space_bar(SpaceBarKeys{.pressed = true}, SpaceBarWindow::Main, true, host);
    frame();
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT on", "PTT off", "DATA off"}));
    EXPECT_FALSE(app->radio.transmitting);
}

// Times from anywhere are brought into 1-60 s (transmit) and 1-120 s (listen) before they
// reach the loop: zero would key and unkey every frame, a huge one overflows the clock.
struct ClampCase {
    const char* name;
    float transmit;
    float listen;
    milliseconds transmit_phase;
    milliseconds listen_phase;
};
const ClampCase clamp_cases[] = {
    {"zero", 0.0f, 0.0f, 1000ms, 1000ms},
    {"negative", -3.0f, -1.0f, 1000ms, 1000ms},
    {"huge", 1e30f, 1e30f, 60000ms, 120000ms},
    {"infinite", std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
     60000ms, 120000ms},
    {"not a number", std::nanf(""), std::nanf(""), 1000ms, 1000ms},
    {"inside", 7.5f, 42.0f, 7500ms, 42000ms},
};

TEST_F(BeaconCycle, PhaseLengthsAreClamped) {
    for (const ClampCase& c : clamp_cases) {
        SCOPED_TRACE(c.name);
        start_linked();
        slot().duration_s = c.transmit;
        slot().interval_s = c.listen;
        start_call_loop(app->keyer);
        frame();
        EXPECT_EQ(duration_cast<milliseconds>(app->keyer.launcher.phase_length), c.transmit_phase);
        frame_at(app->keyer.launcher.phase_start + c.transmit_phase);
        ASSERT_EQ(phase(), BeaconPhase::Listening);
        EXPECT_EQ(duration_cast<milliseconds>(app->keyer.launcher.phase_length), c.listen_phase);
        // Within the phase nothing toggles.
        taken();
        frame_at(app->keyer.launcher.phase_start + c.listen_phase - 1ms);
        EXPECT_TRUE(taken().empty());
        stop_call_loop(app->keyer, *app);
    }
}

// Off line the loop runs and lights "TX ACTIF"; the transmit button stops it there too, and
// nothing keys.
TEST_F(BeaconCycle, TransmitButtonOffLineStopsTheLoopAndNeverKeys) {
    for (const bool link_up : {false, true}) {
        SCOPED_TRACE(link_up ? "link up, transceiver not yet on" : "no link");
        if (link_up) {
            start_linked();
        } else {
            auto services = station.services(clock);
            services.audio = audio;
            app = std::make_unique<ConsoleShell>(std::move(services));
            app->keyer_open = true;
        }
        start_call_loop(app->keyer);
        frame();
        ASSERT_EQ(phase(), BeaconPhase::Transmitting);
        ASSERT_EQ(transmit_button_text(*app), "TX ACTIF");
        toggle_transmit(*app);
        EXPECT_FALSE(app->keyer.launcher.running);
        EXPECT_FALSE(app->radio.transmitting);
        EXPECT_NE(transmit_button_text(*app), "TX ACTIF");
        frames(2);
        EXPECT_FALSE(app->radio.transmitting) << "the loop does not come back";
        if (link_up) {
            std::vector<std::string> ptt;
            for (const std::string& w : taken())
                if (w.starts_with("PTT")) ptt.push_back(w);
            ASSERT_FALSE(ptt.empty());
            EXPECT_EQ(ptt.back(), "PTT off");
        }
    }
}

// Whatever ends the loop during a transmit phase, the last PTT command is "off".
TEST_F(BeaconCycle, ClosingTheWindowWhileTransmittingUnkeys) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    taken();
    host.press_close("keyer_window");
    frames(3);
    EXPECT_FALSE(app->keyer_open);
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off", "DATA off"}));
    EXPECT_FALSE(app->radio.transmitting);
}

// The sound library runs only while the window is open or a call plays: closed with the window
// (after the call's stream), and the devices read again when the window comes back.
TEST_F(BeaconCycle, SoundLibraryIsClosedWithTheWindowAndReadAgainWhenItOpens) {
    audio->devices = {"USB Audio CODEC"};
    audio->files["samples/cq.mp3"] = silent_sound(3.0);
    start_linked();
    EXPECT_EQ(app->keyer.launcher.routing_status, "Auto (Icom) : USB Audio CODEC");
    slot().mp3_path = "samples/cq.mp3";
    start_call_loop(app->keyer);
    frame();
    ASSERT_EQ(audio->record->opened, 1);
    EXPECT_EQ(audio->record->library_closes, 0) << "open while the window is";
    host.press_close("keyer_window");
    frames(3);
    EXPECT_EQ(audio->record->library_closes, 1);
    EXPECT_EQ(audio->record->closes_with_player_open, 0);
    frames(3);
    EXPECT_EQ(audio->record->library_closes, 1) << "closed once, not every frame";

    audio->devices = {"IC-7300"};
    app->keyer_open = true;
    frames(2);
    EXPECT_EQ(app->keyer.launcher.routing_status, "Auto (Icom) : IC-7300");
    EXPECT_EQ(audio->record->library_closes, 1);
}

TEST_F(BeaconCycle, DisconnectingWhileListeningStopsTheLoop) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    frame_at(app->keyer.launcher.phase_start + 5s);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    taken();
    app->disconnect();
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off", "DATA off", "Stop"}));
    // The next connection pushes the console's state: the transmitter stays unkeyed.
    frame_at(clock->now() + 20s);
    EXPECT_FALSE(app->radio.transmitting);
}

TEST_F(BeaconCycle, ExitWhileTransmittingEndsWithPttOff) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    taken();
    reports.reset(); // the worker has gone: the exit does not wait for it
    app->on_exit();
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT off", "DATA off", "Stop"}));
}

TEST_F(BeaconCycle, LinkLossWhileTransmittingStopsTheLoop) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    taken();
    reports->send(ev::LinkError{"Liaison série perdue"});
    frame();
    EXPECT_FALSE(app->keyer.launcher.running);
    EXPECT_FALSE(app->radio.transmitting);
    const std::vector<std::string> sent = taken();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "PTT off");
}

// The call is played on the chosen output and decoded no further than the transmit time; the
// stream is closed when the phase ends, call after call.
TEST_F(BeaconCycle, EachCallOpensItsStreamAndClosesItAtThePhaseEnd) {
    audio->devices = {"Haut-parleurs (Realtek)", "USB Audio CODEC"};
    audio->files["samples/cq.mp3"] = silent_sound(3.0);
    start_linked();
    slot().mp3_path = "samples/cq.mp3";
    slot().duration_s = 2.0f;
    slot().interval_s = 1.0f;
    start_call_loop(app->keyer);
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE(call);
        frame();
        if (phase() == BeaconPhase::Listening) frame_at(app->keyer.launcher.phase_start + 1s);
        ASSERT_EQ(phase(), BeaconPhase::Transmitting);
        EXPECT_EQ(audio->record->opened, call);
        EXPECT_EQ(audio->record->closed, call - 1) << "one stream open while keyed";
        frame_at(app->keyer.launcher.phase_start + 2s);
        ASSERT_EQ(phase(), BeaconPhase::Listening);
        EXPECT_EQ(audio->record->closed, call);
    }
    EXPECT_EQ(audio->record->opened_on.front(), std::optional<std::string>("USB Audio CODEC"));
    EXPECT_EQ(audio->record->decode_limits.front(), 2.0);
    EXPECT_FALSE(app->keyer.launcher.error_line.has_value());
}

// Over the network the call goes into the link's TX audio, mono at the TX rate, and only while
// keyed; no sound card is opened, the routing says so, and the listening phase stops the sound.
TEST_F(BeaconCycle, OverTheNetworkTheCallGoesIntoTheTxAudioStream) {
    audio->devices = {"USB Audio CODEC"};
    DecodedSound call{48000, 2, std::vector<std::int16_t>(2 * 48000 * 3, 1000)};
    audio->files["samples/cq.mp3"] = call;
    start_linked();
    EXPECT_EQ(app->keyer.launcher.routing_status, "Auto (Icom) : USB Audio CODEC");
    const auto gate = std::make_shared<TransmitGate>();
    const auto network = std::make_shared<net::NetworkAudio>(
        net::AudioFormat{}, net::AudioFormat{net::AudioCodec::Pcm16, 8000}, gate);
    app->choose_model(1); // the IC-705
    app->link.link_kind = LinkKind::Network;
    app->connection.network_audio = network;
    frame();
    EXPECT_EQ(app->keyer.launcher.routing_status, "Audio réseau (IC-705)");
    EXPECT_TRUE(routing_status_is_transceiver(app->keyer.launcher.routing_status));

    slot().mp3_path = "samples/cq.mp3";
    slot().duration_s = 2.0f;
    start_call_loop(app->keyer);
    frame();
    ASSERT_EQ(phase(), BeaconPhase::Transmitting);
    EXPECT_EQ(audio->record->opened, 0) << "no sound card";
    EXPECT_TRUE(network->tx_sound_active());
    const auto t0 = std::chrono::steady_clock::now();
    network->advance_tx_sound(t0);
    EXPECT_TRUE(network->take_tx_frames().empty()) << "not keyed yet: nothing sent";
    gate->set(true); // as the worker does once it has written the keying
    network->advance_tx_sound(t0 + 30ms); // the first frame, and the clock starts
    network->advance_tx_sound(t0 + 50ms);
    const auto frames_sent = network->take_tx_frames();
    ASSERT_EQ(frames_sent.size(), 2u) << "20 ms frames on the session's clock";
    EXPECT_EQ(frames_sent[0].size(), 8000u * 20 / 1000 * 2) << "mono PCM16 at the TX rate";
    EXPECT_EQ(net::decode_samples(net::AudioCodec::Pcm16, frames_sent[0]),
              std::vector<std::int16_t>(160, 1000))
        << "the call's samples";

    frame_at(app->keyer.launcher.phase_start + 2s);
    ASSERT_EQ(phase(), BeaconPhase::Listening);
    EXPECT_FALSE(network->tx_sound_active()) << "the sound stops with the phase";
}

// Two outputs bear the same name: the call plays on the one chosen by hand, not the first.
TEST_F(BeaconCycle, TheSecondOfTwoSameNamedOutputsIsOpenedWhenChosen) {
    audio->devices = {"USB Audio CODEC", "USB Audio CODEC"};
    audio->files["cq.mp3"] = silent_sound(1.0);
    start_linked();
    app->keyer.settings.chosen_device = "2. USB Audio CODEC";
    slot().mp3_path = "cq.mp3";
    start_call_loop(app->keyer);
    frame();
    ASSERT_EQ(audio->record->opened_index.size(), 1u);
    EXPECT_EQ(audio->record->opened_index[0], std::optional<std::size_t>(1));
}

TEST_F(BeaconCycle, ManualChoiceThatIsGonePlaysOnTheDefaultOutput) {
    audio->devices = {"Speakers"};
    start_linked();
    app->keyer.settings.chosen_device = "3. USB Audio CODEC";
    audio->files["cq.mp3"] = silent_sound(1.0);
    slot().mp3_path = "cq.mp3";
    start_call_loop(app->keyer);
    frame();
    ASSERT_EQ(audio->record->opened_on.size(), 1u);
    EXPECT_EQ(audio->record->opened_on[0], std::nullopt);
}

// Each failure leaves its line and the call runs keyed in silence to its end.
struct FailureCase {
    const char* name;
    std::optional<std::string> open_failure;
    std::optional<Mp3Error> file_error;
    std::string line;
    std::optional<std::string> play_failure = std::nullopt;
};

TEST_F(BeaconCycle, PlaybackFailuresAreShownAndTheCallGoesOn) {
    const FailureCase cases[] = {
        {"stream", "Device busy", std::nullopt,
         "Initialisation de la carte son échouée : Device busy"},
        {"missing", std::nullopt, Mp3Error{Mp3Error::Kind::Unreadable, "No such file or directory"},
         "Fichier audio introuvable : No such file or directory"},
        {"undecodable", std::nullopt, Mp3Error{Mp3Error::Kind::Undecodable, "bad frame"},
         "Erreur décodage MP3 : bad frame"},
        {"stream refuses the sound", std::nullopt, std::nullopt,
         "Erreur de lecture audio : Audio device has been removed",
         "Audio device has been removed"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        audio = std::make_shared<FakeCallAudio>();
        audio->open_failure = c.open_failure;
        audio->play_failure = c.play_failure;
        audio->files["cq.mp3"] = silent_sound(2.0);
        if (c.file_error) audio->files["cq.mp3"] = *c.file_error;
        start_linked();
        slot().mp3_path = "cq.mp3";
        start_call_loop(app->keyer);
        frame();
        EXPECT_EQ(app->keyer.launcher.error_line, std::optional<std::string>(c.line));
        EXPECT_EQ(audio->record->opened, audio->record->closed) << "no stream kept";
        frame_at(app->keyer.launcher.phase_start + 4s);
        EXPECT_EQ(phase(), BeaconPhase::Transmitting) << "keyed in silence to the end";
        EXPECT_TRUE(app->radio.transmitting);
    }
}

// The file is decoded before the key goes down: the carrier never waits for the decoder.
TEST_F(BeaconCycle, TheFileIsDecodedBeforeTheTransmitterIsKeyed) {
    audio->files["cq.mp3"] = silent_sound(2.0);
    std::vector<std::string> sent_before_decode;
    audio->on_decode = [&] {
        const std::vector<std::string> sent = taken();
        sent_before_decode.insert(sent_before_decode.end(), sent.begin(), sent.end());
    };
    start_linked();
    slot().mp3_path = "cq.mp3";
    slot().data_mode = false;
    start_call_loop(app->keyer);
    frame();
    ASSERT_EQ(audio->record->decode_limits.size(), 1u);
    EXPECT_EQ(sent_before_decode, std::vector<std::string>{});
    EXPECT_EQ(taken(), (std::vector<std::string>{"PTT on"}));
    EXPECT_EQ(audio->record->frames_played, std::vector<std::size_t>{16000});
}

TEST_F(BeaconCycle, BlankPathTransmitsInSilenceWithoutMessage) {
    start_linked();
    slot().mp3_path = "  \t";
    start_call_loop(app->keyer);
    frame();
    EXPECT_EQ(audio->record->opened, 0);
    EXPECT_FALSE(app->keyer.launcher.error_line.has_value());
    EXPECT_TRUE(app->radio.transmitting);
}

TEST_F(BeaconCycle, CountdownAndProgress) {
    start_linked();
    start_call_loop(app->keyer);
    frame();
    const ConsoleInstant t0 = clock->now();
    clock->advance(700ms);
    EXPECT_EQ(countdown_text(phase_seconds_left(app->keyer, *app)), "4.3s restantes");
    EXPECT_FLOAT_EQ(phase_progress(app->keyer, *app), 0.14f);
    clock->advance(t0 + 5s - clock->now());
    EXPECT_EQ(countdown_text(phase_seconds_left(app->keyer, *app)), "0.0s restantes");
    clock->advance(30ms); // a late frame
    EXPECT_EQ(phase_seconds_left(app->keyer, *app), 0.0);
    EXPECT_EQ(phase_progress(app->keyer, *app), 1.0f);
}

} // namespace
} // namespace kovarel
