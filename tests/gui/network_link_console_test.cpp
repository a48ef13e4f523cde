// The network link as the console runs it, over a fake session: the connect hands the session
// the radio's account and the password just typed, the status names the radio's host, each
// failure of the session is shown, written on the error output and retried (or not) by its
// kind; and the configuration window's link choice, masked password field and state line.
#include <algorithm>

#include "console_fixture.h"
#include "draw_contrast.h"
#include "gui/app/link_status.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

constexpr const char* config = "config_window";
constexpr const char* radio_host = "192.168.1.40";
// Models are chosen by number: this one has a network port and CI-V address 0xA4, while 0 below is
// a model whose only link is its serial port.
constexpr std::uint8_t ic705 = 1;
constexpr std::uint8_t ic7300 = 0;

// A port that takes what is written and answers nothing. A read returns zero bytes as a success,
// not as an error, so whatever the console learns of the radio comes from the events a test
// reports.
class SilentPort final : public SerialPort {
  public:
    ReadResult read(std::span<std::uint8_t>, std::chrono::milliseconds) override {
        return std::size_t{0};
    }
    bool write_all(std::span<const std::uint8_t>) override { return true; }
    void flush() override {}
};

// What one network connect asked of the session (never the password itself: only whether it
// was the one expected).
struct AskedSession {
    std::string host;
    std::uint16_t port = 0;
    std::string user;
    SecretText password;
    std::shared_ptr<net::NetworkAudio> audio;
};

// The sound devices of one connection: open until dropped.
class HeldSound final : public NetworkSound {
  public:
    explicit HeldSound(int& closed) : closed_(closed) {}
    // Counts the closing, so a test can tell devices still held (0) from devices dropped by the
    // disconnect (1).
    ~HeldSound() override { ++closed_; }

  private:
    int& closed_;
};

// What one opening of the sound was given: the stream object itself, kept so a test can check it
// is the very one the session has, and the devices asked for.
struct OpenedSound {
    std::shared_ptr<MonoSoundStreams> audio;
    NetworkSoundDevices devices;
};

// The constructor replaces what the station opens and starts before the body of a test calls
// start(). A connect then leaves its traces in the members below, and the test plays both far
// ends: it sets the session's outcome through the pipe and sends the worker's events through the
// context kept.
class NetworkConsole : public ConsoleFixture {
  protected:
    NetworkConsole() {
        station.open_port = [this](const std::string& name, std::uint32_t) -> OpenResult {
            serial_opened.push_back(name);
            return {std::make_unique<SilentPort>(), ""};
        };
        station.open_network_link = [this](net::NetworkLinkRequest request,
                                           std::function<void(std::string)> notice) {
            asked.push_back({request.host, request.control_port, request.user,
                             std::move(request.typed_password), request.audio});
            notices = std::move(notice);
            // One pipe shared by the console and the test: set_ready and set_failed on the test's
            // side are what the console reads as the session's state. A new connect replaces it,
            // so `session` is the latest one's.
            session = std::make_shared<net::CivPipe>();
            return net::NetworkLinkOpen{std::make_unique<SilentPort>(), session};
        };
        // No thread runs. The context is kept and true says the worker started, so events arrive
        // exactly when a test sends them and no timing is left to chance.
        station.start_worker = [this](LinkContext context) {
            workers.push_back(std::move(context));
            return true;
        };
    }

    // The link settings are filled in after the model is chosen, whatever that model supports; a
    // test then overrides what it needs before it connects. No password is typed here, so a
    // connect after this alone hands over an empty one.
    void start_on_network(std::uint8_t model = ic705) {
        start();
        app->choose_model(model);
        app->link.link_kind = LinkKind::Network;
        app->link.network_host = radio_host;
        app->link.network_user = "f4abc";
    }
    // Sends as the latest worker; the console takes the event at its next frame, so a frame must
    // run before the effect is checked. A failed assertion here leaves only this method, not the
    // test.
    void report(LinkEvent event) { ASSERT_TRUE(workers.back().events.send(std::move(event))); }

    // The window's texts in its last frame, as drawn.
    std::vector<std::string> texts_of(const std::string& window) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        // Each window has its own toolkit context, and the draw data and fonts are read from the
        // current one. The previous context is put back so that the switch does not outlast the
        // call.
        ImGui::SetCurrentContext(host.window(window)->context);
        std::vector<std::string> out;
        for (const DrawnText& text :
             drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0}))
            out.push_back(text.text);
        ImGui::SetCurrentContext(previous);
        return out;
    }
    bool shows(const std::string& window, const std::string& part) {
        const auto texts = texts_of(window);
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }
    void show_config() {
        app->desktop.window(WindowId::Config).shown = true;
        frames(3); // a new window takes the pointer from its second frame
    }
    bool pick(const std::string& list, const std::string& entry) {
        // The list must be open before its entry can be found, hence the frames between the two
        // clicks. True means only that both clicks landed; the caller checks that the setting
        // changed.
        if (!host.click(config, list)) return false;
        frames(3);
        if (!host.click(config, entry)) return false;
        frames(3);
        return true;
    }

    std::vector<std::string> serial_opened;
    std::vector<AskedSession> asked;
    std::function<void(std::string)> notices;
    std::shared_ptr<net::CivPipe> session;
    std::vector<LinkContext> workers;
};

// Frames of captured audio the session would send, after `samples` were captured.
std::size_t frames_sent_after_capture(net::NetworkAudio& audio, std::size_t samples) {
    // The samples are a constant non-zero level, and the frames ready are taken out at once, so
    // each call counts its own capture.
    audio.captured(std::vector<std::int16_t>(samples, 1000));
    return audio.take_tx_frames().size();
}

// The connect opens the sound on the devices chosen, with the session's audio in the formats
// chosen; its TX audio passes only while the worker has keyed the transmitter; the disconnect
// closes the devices.
TEST_F(NetworkConsole, ConnectOpensTheChosenSoundAndTheWorkersKeyingGatesItsTxAudio) {
    std::vector<OpenedSound> opened;
    int closed = 0;
    station.open_network_sound = [&](std::shared_ptr<MonoSoundStreams> audio,
                                     const NetworkSoundDevices& devices) {
        opened.push_back({std::move(audio), devices});
        return NetworkSoundOpening{std::make_unique<HeldSound>(closed), {}, {}};
    };
    start_on_network();
    NetworkAudioSettings& chosen = app->link.network_audio;
    // Each value differs from what the settings give by default (PCM16, 16000 both ways), and the
    // two rates from each other, so a setting dropped or swapped on the way shows.
    chosen.rx_codec = net::AudioCodec::Ulaw;
    chosen.rx_rate = 48000;
    chosen.tx_rate = 24000;
    chosen.output_device = "Monitor of kovarel_rx";
    chosen.input_device = "Loopback capture";
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_EQ(asked.size(), 1u);
    const std::shared_ptr<net::NetworkAudio> audio = asked[0].audio;
    ASSERT_TRUE(audio) << "the session is handed the audio";
    EXPECT_EQ(audio->rx_format(), (net::AudioFormat{net::AudioCodec::Ulaw, 48000}));
    // The u-law choice is for reception; the transmitted audio stays PCM16 and takes the TX rate
    // alone.
    EXPECT_EQ(audio->tx_format(), (net::AudioFormat{net::AudioCodec::Pcm16, 24000}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].audio, audio) << "the devices play and capture the session's audio";
    ASSERT_TRUE(opened[0].devices.output);
    EXPECT_EQ(opened[0].devices.output->name, "Monitor of kovarel_rx");
    EXPECT_EQ(opened[0].devices.input, std::optional<std::string>("Loopback capture"));
    EXPECT_TRUE(opened[0].devices.capture);

    ASSERT_TRUE(workers.back().transmit_gate) << "the worker keys the gate";
    TransmitGate& gate = *workers.back().transmit_gate;
    // Samples in one frame of 20 ms at the TX rate: 24000 * 20 / 1000 = 480. Twice that, 960
    // samples, must therefore come out as two frames.
    const std::size_t frame = 24000 * 20 / 1000;
    // A whole frame is captured while the gate is shut: too few samples would also give 0, and
    // would prove nothing about the gate.
    EXPECT_EQ(frames_sent_after_capture(*audio, frame), 0u) << "receiving: nothing sent";
    gate.set(true); // as the worker does when it writes the keying
    EXPECT_EQ(frames_sent_after_capture(*audio, 2 * frame), 2u) << "transmitting";
    gate.set(false);
    EXPECT_EQ(frames_sent_after_capture(*audio, frame), 0u) << "released: nothing sent";
    EXPECT_EQ(closed, 0);

    app->disconnect_from_bar();
    EXPECT_EQ(closed, 1) << "the disconnect closes the devices";
}

// A device that cannot be opened is said where the link's messages are and on the error output;
// the system's defaults are asked for when nothing was chosen.
TEST_F(NetworkConsole, SoundThatFailsToOpenIsSaidOnTheLinksLine) {
    std::vector<OpenedSound> opened;
    int closed = 0;
    station.open_network_sound = [&](std::shared_ptr<MonoSoundStreams> audio,
                                     const NetworkSoundDevices& devices) {
        opened.push_back({std::move(audio), devices});
        return NetworkSoundOpening{std::make_unique<HeldSound>(closed), std::nullopt,
                                   "no capture device"};
    };
    start_on_network();
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].devices.output) << "the system's default output";
    EXPECT_FALSE(opened[0].devices.input) << "the system's default input";
    const std::string said =
        "Entrée audio réseau indisponible (rien n'est émis) : no capture device";
    EXPECT_EQ(app->message, said);
    EXPECT_NE(station.error_lines.str().find(said + "\n"), std::string::npos)
        << station.error_lines.str();
    EXPECT_TRUE(app->connection.link_up) << "the link goes on without the capture";
}

TEST_F(NetworkConsole, ConnectHandsTheSessionTheAccountAndTheTypedPasswordOnce) {
    start_on_network();
    app->link.network_control_port = 50101;
    app->connection.typed_password = SecretText("beer");
    EXPECT_EQ(link_status_text(*app).text, "OFFLINE (Prêt sur 192.168.1.40)");
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].host, radio_host);
    EXPECT_EQ(asked[0].port, 50101);
    EXPECT_EQ(asked[0].user, "f4abc");
    EXPECT_TRUE(asked[0].password.same_as("beer"));
    EXPECT_TRUE(app->connection.typed_password.empty()) << "handed over, not kept";
    EXPECT_TRUE(serial_opened.empty());
    EXPECT_EQ(workers.back().model.civ_address, 0xA4);
    // Open, but the radio has not answered yet, so the status gives the host and a set that is
    // off. The first meter reading below is proof of an answer, and the radio's name then appears.
    EXPECT_EQ(link_status_text(*app).text, "ONLINE (192.168.1.40 Connecté - Poste OFF)");
    report(ev::Meter{0x02, 10});
    frame();
    EXPECT_EQ(link_status_text(*app).text, "ONLINE (Icom IC-705 : 192.168.1.40)");

    app->disconnect_from_bar();
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].password.empty()) << "the next connect asks for the kept one";
}

TEST_F(NetworkConsole, ModelWithoutANetworkPortUsesItsSerialPort) {
    // The link kind is still Network after this, and the host is filled in; the model alone turns
    // the connect to the serial port.
    start_on_network(ic7300);
    app->link.port_name = "/dev/ttyUSB0";
    ASSERT_FALSE(app->connect(host).has_value());
    EXPECT_EQ(serial_opened, (std::vector<std::string>{"/dev/ttyUSB0"}));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(link_status_text(*app).text, "ONLINE (/dev/ttyUSB0 Connecté - Poste OFF)");
}

TEST_F(NetworkConsole, NoRadioAddressIsAnOpenError) {
    start_on_network();
    app->link.network_host.clear();
    app->connect_from_bar(host);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(app->connection.link_up);
    EXPECT_EQ(station.error_lines.str(), "Erreur : Erreur d'ouverture: aucune adresse de radio\n");
}

struct FailureCase {
    const char* name;
    net::SessionOutcome outcome; // the session's when the worker stops
    std::string worker_text;     // the worker's LinkError
    std::string message;         // where the link's messages appear
    // Empty when no new connect may come; the test then watches two minutes of its clock.
    std::optional<std::chrono::milliseconds> retried_after;
    bool password_asked;
    std::uint64_t budget = 0; // the automatic reconnections left when it came
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class SessionFailures : public NetworkConsole, public testing::WithParamInterface<FailureCase> {};

// Each failure is said on the bar and on the error output, and a new connect comes (or not) by
// its kind and the budget left.
TEST_P(SessionFailures, AreShownWrittenAndRetriedByTheirKind) {
    const FailureCase& c = GetParam();
    start_on_network();
    app->power_on(host);
    ASSERT_EQ(asked.size(), 1u);
    report(ev::Meter{0x02, 10});
    frame();
    // The case's own budget is set next, so nothing may be left over here that would add a
    // reconnection of its own.
    ASSERT_EQ(app->connection.reconnection_budget, 0u) << "as the radio's answer leaves it";
    app->connection.reconnection_budget = c.budget;
    // The session's outcome as the worker stops.
    if (const auto* failure = std::get_if<net::SessionFailure>(&c.outcome))
        session->set_failed(*failure);
    else if (const auto* radio = std::get_if<net::RadioIdentity>(&c.outcome))
        session->set_ready(*radio);
    // Sent after the outcome is set: the console looks at the session when the worker's error
    // arrives, and would otherwise find no failure there. With a radio identity set instead, the
    // worker's text is what marks the loss.
    report(ev::LinkError{c.worker_text});
    frame();

    EXPECT_FALSE(app->connection.link_up);
    EXPECT_EQ(app->message, c.message);
    // The session's own failure text comes first; the worker's stands in when the session reports
    // no failure.
    const std::string said = std::holds_alternative<net::SessionFailure>(c.outcome)
                                 ? std::get<net::SessionFailure>(c.outcome).text
                                 : c.worker_text;
    EXPECT_NE(station.error_lines.str().find(said + "\n"), std::string::npos)
        << station.error_lines.str();
    EXPECT_EQ(app->connection.password_asked, c.password_asked);
    EXPECT_EQ(app->desktop.window(WindowId::Config).shown, c.password_asked);

    // Checked on both sides of the moment: for 1500 ms, at 1400 ms no second connect, at 1600 ms
    // one. Without a retry the same two checks come at 119.9 s and 120.1 s, and the count stays at
    // one.
    const std::chrono::milliseconds wait = c.retried_after.value_or(120s);
    clock->advance(wait - 100ms);
    frame();
    EXPECT_EQ(asked.size(), 1u) << "not before its time";
    clock->advance(200ms);
    frames(2);
    EXPECT_EQ(asked.size(), c.retried_after ? 2u : 1u);
}

// Wrong password, busy radio and missing password are left to the operator, even with a budget of
// 2 for the wrong password. A held session comes back after the time it names, 30 s here. A lost
// network is tried again after 1.5 s with no budget at all, whereas an unreachable radio needs at
// least one left. The names become test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionFailures,
    testing::Values(
        FailureCase{"RefusedPasswordIsNeverRetried",
                    net::SessionFailure{
                        net::SessionFailureKind::BadCredentials, net::bad_credentials_text, {}},
                    net::bad_credentials_text, net::bad_credentials_text, std::nullopt, false},
        FailureCase{"RadioHeldByAnotherClientIsNotRetried",
                    net::SessionFailure{net::SessionFailureKind::Busy,
                                        net::busy_text("icom-pc", "192.168.3.3"),
                                        {}},
                    net::busy_text("icom-pc", "192.168.3.3"),
                    "Radio occupée par icom-pc (192.168.3.3)", std::nullopt, false},
        FailureCase{"HeldSessionWaitsTheTimeItSays",
                    net::SessionFailure{net::SessionFailureKind::SessionHeld,
                                        net::session_held_text(std::chrono::seconds(30)),
                                        std::chrono::seconds(30)},
                    net::session_held_text(std::chrono::seconds(30)),
                    "La radio libère l'ancienne session, nouvel essai dans 30 s", 30000ms, false},
        FailureCase{"LostNetworkIsLookedForAgainWithoutABudget",
                    net::SessionFailure{net::SessionFailureKind::Lost, net::network_lost_text, {}},
                    net::network_lost_text, "Liaison réseau perdue : reconnexion dans 1.5s", 1500ms,
                    false},
        FailureCase{"SilenceTheWorkerNoticedFirstIsTheSameLoss",
                    net::RadioIdentity{"IC-705", 0xA4, "192.168.1.40"}, net::network_lost_text,
                    "Liaison réseau perdue : reconnexion dans 1.5s", 1500ms, false},
        FailureCase{"UnreachableRadioWithABudgetIsTriedAgain",
                    net::SessionFailure{net::SessionFailureKind::Unreachable,
                                        net::unreachable_text(radio_host, 50001),
                                        {}},
                    net::unreachable_text(radio_host, 50001),
                    "Radio injoignable (aucune réponse de 192.168.1.40:50001) : reconnexion "
                    "dans 1.5s",
                    1500ms, false, 1},
        FailureCase{
            "UnreachableRadioWithoutABudgetIsNot",
            net::SessionFailure{
                net::SessionFailureKind::Unreachable, net::unreachable_text(radio_host, 50001), {}},
            net::unreachable_text(radio_host, 50001),
            "Radio injoignable (aucune réponse de 192.168.1.40:50001)", std::nullopt, false},
        FailureCase{"RefusedPasswordIsNotRetriedWhateverTheBudget",
                    net::SessionFailure{
                        net::SessionFailureKind::BadCredentials, net::bad_credentials_text, {}},
                    net::bad_credentials_text, net::bad_credentials_text, std::nullopt, false, 2},
        FailureCase{
            "NoPasswordOpensTheFormAndWaitsForTheOperator",
            net::SessionFailure{net::SessionFailureKind::NoPassword, net::no_password_text, {}},
            net::no_password_text, net::no_password_text, std::nullopt, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(NetworkConsole, PasswordNoticeFromTheSessionsThreadIsShownAndWritten) {
    start_on_network();
    ASSERT_FALSE(app->connect(host).has_value());
    ASSERT_TRUE(notices);
    // Called outside a frame; the message is looked for after the next one, and the error output
    // must hold this line and no other.
    notices(std::string(no_credential_store_text));
    frame();
    EXPECT_EQ(app->message, no_credential_store_text);
    EXPECT_EQ(station.error_lines.str(), std::string(no_credential_store_text) + "\n");
}

TEST_F(NetworkConsole, NetworkIsOfferedOnlyForAModelWithANetworkPort) {
    start();
    show_config();
    ASSERT_TRUE(host.find_item(config, "##port_cb")) << "the USB rows at first";
    ASSERT_TRUE(pick("##radio_model_cb", "Icom IC-705"));
    ASSERT_TRUE(pick("##link_kind_cb", "Réseau (LAN/WiFi)"));
    EXPECT_EQ(app->link.link_kind, LinkKind::Network);
    EXPECT_TRUE(host.find_item(config, "##network_host"));
    EXPECT_TRUE(host.find_item(config, "##network_password"));
    EXPECT_FALSE(host.find_item(config, "##port_cb"));
    // A USB-only model: its serial rows, whatever was chosen for the other.
    ASSERT_TRUE(pick("##radio_model_cb", "Icom IC-7300"));
    EXPECT_TRUE(host.find_item(config, "##port_cb"));
    EXPECT_FALSE(host.find_item(config, "##network_host"));
    // Starts the last check from USB, so that a refused pick which did change the kind would be
    // seen.
    ASSERT_TRUE(pick("##link_kind_cb", "USB"));
    EXPECT_EQ(app->link.link_kind, LinkKind::Usb);
    // Its list shows the network entry refused: the pick changes nothing.
    pick("##link_kind_cb", "Réseau (LAN/WiFi)");
    EXPECT_EQ(app->link.link_kind, LinkKind::Usb);
    EXPECT_FALSE(host.find_item(config, "##network_host"));
}

// Whether any of the toolkit's own buffers of text fields still hold `text`, anywhere in their
// storage.
bool toolkit_holds(HeadlessHost& host, const std::string& text) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(host.window(config)->context);
    const ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
    // Read up to the capacity, not the size: text shortened or cleared leaves its old characters
    // in the storage beyond its end. The cast keeps the low byte, enough for the ASCII passwords
    // typed here.
    std::string wide;
    for (int i = 0; i < state.TextW.Capacity; ++i)
        wide.push_back(static_cast<char>(state.TextW.Data[i]));
    const std::string narrow(state.TextA.Data, state.TextA.Data + state.TextA.Capacity);
    const std::string initial(state.InitialTextA.Data,
                              state.InitialTextA.Data + state.InitialTextA.Capacity);
    // Characters deleted or replaced go to the undo store, a fourth place where a typed password
    // can remain.
    std::string undo;
    for (ImWchar c : state.Stb.undostate.undo_char)
        undo.push_back(static_cast<char>(c));
    ImGui::SetCurrentContext(previous);
    for (const std::string& buffer : {wide, narrow, initial, undo})
        if (buffer.find(text) != std::string::npos) return true;
    return false;
}

class PasswordFieldLeft : public NetworkConsole, public testing::WithParamInterface<const char*> {};

// The field is left for another text field (which takes the toolkit's buffers over) or for a
// button.
TEST_P(PasswordFieldLeft, PasswordIsMaskedMovedIntoTheSecretAndWiped) {
    // Plain ASCII, and long enough to be searched for by its beginning: at the end "s3cret" is
    // looked for, so a remainder with its tail cut off is found too.
    const std::string typed = "s3cret-pw";
    start_on_network();
    show_config();
    ASSERT_TRUE(host.click(config, "##network_password"));
    frames(2);
    host.type_text(config, typed);
    frames(3);
    EXPECT_TRUE(app->connection.typed_password.same_as(typed));
    for (const std::string& text : texts_of(config))
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << "shown: " << text;
    // Shows that the search does find the password where it is; without this the false at the end
    // could come from a search that looks in the wrong place.
    ASSERT_TRUE(toolkit_holds(host, typed)) << "while typed, the toolkit holds it";

    ASSERT_TRUE(host.click(config, GetParam()));
    frames(3);
    EXPECT_TRUE(app->connection.typed_password.same_as(typed)) << "kept for the connect";
    const auto& field = app->password_field.text;
    // Every byte is compared: a buffer with just its first byte cleared reads as an empty text but
    // still holds the rest of the password.
    EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](char c) { return c == 0; }));
    EXPECT_FALSE(toolkit_holds(host, "s3cret"));
}

INSTANTIATE_TEST_SUITE_P(ForAFieldOrAButton, PasswordFieldLeft,
                         testing::Values("##network_user", "Activer (127.0.0.1 uniquement)"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("ForTheUserField")
                                                    : std::string("ForACheckbox");
                         });

TEST_F(NetworkConsole, AskedPasswordIsTypedStraightIntoTheFieldAndForgottenWithTheWindow) {
    start_on_network();
    ASSERT_FALSE(app->connect(host).has_value());
    session->set_failed({net::SessionFailureKind::NoPassword, net::no_password_text, {}});
    report(ev::LinkError{net::no_password_text});
    frames(4);
    ASSERT_TRUE(app->desktop.window(WindowId::Config).shown);
    EXPECT_TRUE(shows(config, "Saisissez le mot de passe puis connectez"));
    host.type_text(config, "beer"); // no click: the field has the keyboard
    frames(3);
    EXPECT_TRUE(app->connection.typed_password.same_as("beer"));
    // A reference to the live buffer, so the check after the window is closed sees the wiping. Its
    // content is asserted first, as a buffer that was never filled would pass as wiped.
    const auto& field = app->password_field.text;
    ASSERT_EQ(std::string(field.data()), "beer");
    app->desktop.window(WindowId::Config).shown = false;
    frames(2);
    EXPECT_TRUE(std::all_of(field.begin(), field.end(), [](char c) { return c == 0; }));
    EXPECT_TRUE(app->connection.typed_password.same_as("beer")) << "kept for the connect";
}

TEST_F(NetworkConsole, StateLineFollowsTheSession) {
    start_on_network();
    show_config();
    EXPECT_TRUE(shows(config, "Aucune session"));
    ASSERT_FALSE(app->connect(host).has_value());
    show_config();
    // No port was set, so this is the default control port. The line gives host and port until the
    // session is ready, then the radio's name.
    EXPECT_TRUE(shows(config, "Connexion à 192.168.1.40:50001"));
    session->set_ready({"IC-705", 0xA4, "192.168.1.40"});
    frames(2);
    EXPECT_TRUE(shows(config, "Session ouverte avec IC-705 (192.168.1.40)"));
    session->set_failed({net::SessionFailureKind::BadCredentials, net::bad_credentials_text, {}});
    report(ev::LinkError{net::bad_credentials_text});
    frames(2);
    EXPECT_TRUE(shows(config, net::bad_credentials_text));
}

} // namespace
} // namespace kovarel
