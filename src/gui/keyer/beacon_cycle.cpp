#include "gui/keyer/beacon_cycle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <variant>

#include "comm/network/network_tx_player.h"
#include "gui/app/console_actions.h"
#include "gui/keyer/keyer_state.h"
#include "gui/keyer/sound_output.h"
#include "platform/gui/viewport_host.h"

namespace kovarel {

namespace {

constexpr auto loop_redraw_period = std::chrono::milliseconds(50);
// A phase change comes at the first frame after the edge, a few milliseconds late. The next
// phase is timed from the edge itself, so the lateness does not add up call after call; after
// a longer stall (a machine that slept) it is timed from now instead, with no catching up.
constexpr auto edge_lateness_kept = std::chrono::seconds(1);

// When the phase that begins now starts: the previous phase's planned end, unless that is long
// gone (or there was no previous phase).
ConsoleInstant next_phase_start(const KeyerState& keyer, const ConsoleActions& console) {
    const CallLauncher& launcher = keyer.launcher;
    if (launcher.phase == BeaconPhase::Starting) return console.now();
    const ConsoleInstant edge = launcher.phase_start + launcher.phase_length;
    return console.now() - edge < edge_lateness_kept ? edge : console.now();
}

ConsoleDuration seconds_duration(float seconds) {
    return std::chrono::duration_cast<ConsoleDuration>(std::chrono::duration<double>(seconds));
}

void set_data_flag(RadioStatus& radio, bool on) {
    radio.data_mode = on;
    radio.active_vfo().data_mode = on;
}

// Over the network the call goes into the link's TX audio, sent while keyed; otherwise into the
// chosen output (or the default one).
PlayerOpening open_call_player(const ConsoleActions& console, const KeyerState& keyer,
                               CallAudio& audio) {
    const std::shared_ptr<net::NetworkAudio>& network = console.link_state().network_audio;
    if (console.link_settings().over_network() && network)
        return std::make_unique<net::NetworkTxPlayer>(network);
    return audio.open_player(
        output_for_playback(keyer.settings.chosen_device, audio.output_devices()));
}

// A call's stream, open, and its sound, decoded: ready to play the moment the key is down.
struct PreparedCall {
    std::unique_ptr<SoundPlayer> player;
    DecodedSound sound;
};

// Opens the chosen output (or the default one) and decodes the slot's file, before the
// transmitter is keyed: decoding takes a while, and the carrier must not go out meanwhile.
// Every failure is left on the error line and the call goes on keyed in silence.
std::optional<PreparedCall> prepare_call(KeyerState& keyer, ConsoleActions& console,
                                         const KeyerSlot& slot, float transmit_seconds) {
    CallLauncher& launcher = keyer.launcher;
    CallAudio* audio = console.services().audio.get();
    if (!audio) {
        launcher.error_line = "Initialisation de la carte son échouée : aucune sortie audio";
        return std::nullopt;
    }
    PlayerOpening opening = open_call_player(console, keyer, *audio);
    if (auto* error = std::get_if<std::string>(&opening)) {
        launcher.error_line = "Initialisation de la carte son échouée : " + *error;
        return std::nullopt;
    }
    launcher.error_line.reset();
    PreparedCall call{std::move(std::get<0>(opening)), {}};
    // Nothing past the end of the phase is decoded: the stream closes there.
    auto decoded = audio->decode_mp3(slot.mp3_path, transmit_seconds);
    if (auto* error = std::get_if<Mp3Error>(&decoded)) {
        launcher.error_line =
            (error->kind == Mp3Error::Kind::Unreadable ? "Fichier audio introuvable : "
                                                       : "Erreur décodage MP3 : ") +
            error->text;
        return std::nullopt;
    }
    call.sound = std::move(std::get<DecodedSound>(decoded));
    return call;
}

// Plays the prepared call on its stream; a stream that refuses the sound says why on the
// error line and is closed, the call going on keyed in silence.
void play_call(CallLauncher& launcher, PreparedCall call) {
    if (std::optional<std::string> failure = call.player->play(call.sound)) {
        launcher.error_line = "Erreur de lecture audio : " + *failure;
        return;
    }
    launcher.player = std::move(call.player);
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

void begin_transmission(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    const KeyerSlot& slot = keyer.settings.slots[launcher.selected];
    const float transmit_seconds = clamp_transmit_seconds(slot.duration_s);
    launcher.phase_start = next_phase_start(keyer, console);
    launcher.phase = BeaconPhase::Transmitting;
    launcher.phase_length = seconds_duration(transmit_seconds);
    std::optional<PreparedCall> call;
    if (!blank(slot.mp3_path)) call = prepare_call(keyer, console, slot, transmit_seconds);
    if (slot.data_mode) {
        set_data_flag(console.radio_status(), true);
        console.mark_operator_action();
        console.send(cmd::SetDataMode{true});
    }
    console.radio_status().transmitting = true;
    console.mark_operator_action();
    console.send(cmd::SetPtt{true});
    if (call) play_call(launcher, std::move(*call));
}

void begin_listening(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    if (launcher.player) launcher.player->stop();
    launcher.phase_start = next_phase_start(keyer, console);
    launcher.phase = BeaconPhase::Listening;
    launcher.phase_length =
        seconds_duration(clamp_listen_seconds(keyer.settings.slots[launcher.selected].interval_s));
    console.radio_status().transmitting = false;
    console.mark_operator_action();
    console.send(cmd::SetPtt{false});
    // Closing the stream waits for the audio thread: the unkey is queued first.
    launcher.player.reset();
}

bool phase_over(const KeyerState& keyer, const ConsoleActions& console) {
    const CallLauncher& launcher = keyer.launcher;
    return console.now() - launcher.phase_start >= launcher.phase_length;
}

} // namespace

void start_call_loop(KeyerState& keyer) {
    keyer.launcher.running = true;
    keyer.launcher.phase = BeaconPhase::Starting;
}

void stop_call_loop(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    launcher.running = false;
    launcher.phase = BeaconPhase::Starting;
    if (launcher.player) launcher.player->stop();
    set_data_flag(console.radio_status(), false);
    console.radio_status().transmitting = false;
    console.mark_operator_action();
    console.send(cmd::SetPtt{false});
    console.send(cmd::SetDataMode{false});
    launcher.player.reset(); // after the unkey is queued: closing waits for the audio thread
}

void step_call_loop(KeyerState& keyer, ConsoleActions& console, bool window_shown,
                    ViewportHost& host) {
    CallLauncher& launcher = keyer.launcher;
    if (!launcher.running) return;
    // A loop whose window is closed would key the transmitter out of the operator's sight.
    if (!window_shown) {
        stop_call_loop(keyer, console);
        return;
    }
    switch (launcher.phase) {
    case BeaconPhase::Starting:
        begin_transmission(keyer, console);
        break;
    case BeaconPhase::Transmitting:
        if (!console.radio_status().transmitting) {
            stop_call_loop(keyer, console);
            return;
        }
        if (phase_over(keyer, console)) begin_listening(keyer, console);
        break;
    case BeaconPhase::Listening:
        if (console.radio_status().transmitting) {
            stop_call_loop(keyer, console);
            return;
        }
        if (phase_over(keyer, console)) begin_transmission(keyer, console);
        break;
    }
    const ConsoleDuration left = launcher.phase_start + launcher.phase_length - console.now();
    const auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(left);
    host.request_redraw_after(
        std::clamp(left_ms, std::chrono::milliseconds(1), loop_redraw_period));
}

double phase_seconds_left(const KeyerState& keyer, const ConsoleActions& console) {
    const CallLauncher& launcher = keyer.launcher;
    const ConsoleDuration left = launcher.phase_start + launcher.phase_length - console.now();
    return std::max(std::chrono::duration<double>(left).count(), 0.0);
}

float phase_progress(const KeyerState& keyer, const ConsoleActions& console) {
    const CallLauncher& launcher = keyer.launcher;
    const double length = std::chrono::duration<double>(launcher.phase_length).count();
    if (length <= 0.0) return 1.0f;
    const double gone = std::chrono::duration<double>(console.now() - launcher.phase_start).count();
    return static_cast<float>(std::clamp(gone / length, 0.0, 1.0));
}

std::string countdown_text(double seconds_left) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1fs restantes", seconds_left);
    return text;
}

} // namespace kovarel
