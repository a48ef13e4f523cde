// The call launcher's sound output choice, its slot editor with the MP3 upload, and its window
// driven by clicks.
#include <fstream>
#include <unistd.h>

#include "console_fixture.h"
#include "fake_call_audio.h"
#include "gui/app/settings_text.h"
#include "gui/keyer/beacon_cycle.h"
#include "gui/keyer/slot_editor.h"
#include "gui/keyer/sound_output.h"

namespace kovarel {
namespace {

namespace fs = std::filesystem;

// ---- Output choice ----
struct RoutingCase {
    const char* name;
    OutputDevices devices;
    std::string chosen;
    std::optional<std::string> default_output;
    std::string status;
    bool green;
    std::optional<std::string> playback; // none: the default output
};

const RoutingCase routing_cases[] = {
    {"codec found among speakers",
     {"Haut-parleurs (Realtek)", "Haut-parleurs (USB Audio CODEC)"},
     automatic_sound_output,
     "Haut-parleurs (Realtek)",
     "Auto (Icom) : Haut-parleurs (USB Audio CODEC)",
     true,
     "Haut-parleurs (USB Audio CODEC)"},
    {"7300 in the name, any case",
     {"Speakers", "IC-7300 Output"},
     automatic_sound_output,
     std::nullopt,
     "Auto (Icom) : IC-7300 Output",
     true,
     "IC-7300 Output"},
    {"mixed case codec",
     {"usb audio Codec"},
     automatic_sound_output,
     std::nullopt,
     "Auto (Icom) : usb audio Codec",
     true,
     "usb audio Codec"},
    {"first of two matches",
     {"ICOM A", "USB CODEC B"},
     automatic_sound_output,
     std::nullopt,
     "Auto (Icom) : ICOM A",
     true,
     "ICOM A"},
    {"no codec: the default",
     {"Speakers"},
     automatic_sound_output,
     "Speakers",
     "Système (Défaut) : Speakers",
     false,
     std::nullopt},
    {"nothing at all",
     {},
     automatic_sound_output,
     std::nullopt,
     "Aucune carte son détectée !",
     false,
     std::nullopt},
    {"unnamed devices are skipped",
     {std::nullopt, "Icom IC-705"},
     automatic_sound_output,
     std::nullopt,
     "Auto (Icom) : Icom IC-705",
     true,
     "Icom IC-705"},
    {"manual choice",
     {"Haut-parleurs (USB Audio CODEC)", "Haut-parleurs (Realtek)"},
     "2. Haut-parleurs (Realtek)",
     std::nullopt,
     "Manuel : Haut-parleurs (Realtek)",
     false,
     "Haut-parleurs (Realtek)"},
    {"manual choice renumbered by an unplug",
     {"Haut-parleurs (Realtek)"},
     "2. Haut-parleurs (Realtek)",
     "Haut-parleurs (Realtek)",
     "Système (Défaut) : Haut-parleurs (Realtek)",
     false,
     std::nullopt},
    {"manual number kept past an unnamed device",
     {std::nullopt, "Casque"},
     "2. Casque",
     std::nullopt,
     "Manuel : Casque",
     false,
     "Casque"},
};

TEST(SoundOutput, RoutingTable) {
    for (const RoutingCase& c : routing_cases) {
        SCOPED_TRACE(c.name);
        const std::string status = routing_status_text(c.chosen, c.devices, c.default_output);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(routing_status_is_transceiver(status), c.green);
        const std::optional<OutputDevice> playback = output_for_playback(c.chosen, c.devices);
        EXPECT_EQ(playback ? std::optional<std::string>(playback->name) : std::nullopt, c.playback);
    }
}

// Two outputs of one name: the second, chosen by hand, is the one opened.
TEST(SoundOutput, TheChosenOfTwoSameNamedOutputsIsTheOneOpened) {
    const OutputDevices devices = {"USB Audio CODEC", "USB Audio CODEC"};
    EXPECT_EQ(output_for_playback("2. USB Audio CODEC", devices),
              (OutputDevice{1, "USB Audio CODEC"}));
    EXPECT_EQ(output_for_playback("1. USB Audio CODEC", devices),
              (OutputDevice{0, "USB Audio CODEC"}));
}

TEST(SoundOutput, LabelsKeepTheLibrarysNumbering) {
    EXPECT_EQ(
        sound_output_labels({"Speakers", std::nullopt, "USB Audio CODEC"}),
        (std::vector<std::string>{"Sélection automatique", "1. Speakers", "3. USB Audio CODEC"}));
    EXPECT_EQ(sound_output_labels({}), (std::vector<std::string>{"Sélection automatique"}));
}

// ---- Editor and window ----
constexpr const char* keyer = "keyer_window";

class CallLauncherWindow : public ConsoleFixture {
  protected:
    CallLauncherWindow() {
        folder = fs::temp_directory_path() /
                 ("kovarel_keyer_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previous_folder = fs::current_path();
        fs::current_path(folder); // "samples" is made in the working directory
    }
    ~CallLauncherWindow() override {
        fs::current_path(previous_folder);
        fs::remove_all(folder);
    }
    ConsoleShell& open() {
        auto services = station.services(clock);
        services.audio = audio;
        services.choose_mp3_file = [this](std::function<void(std::optional<std::string>)> answer) {
            ++dialogs;
            if (hold_dialog)
                held_answer = std::move(answer); // the operator answers later
            else
                answer(dialog_answer);
        };
        app = std::make_unique<ConsoleShell>(std::move(services));
        app->keyer_open = true;
        frames(2);
        host.resize(keyer, {760.0f, 480.0f});
        frames(3);
        return *app;
    }
    void write_file(const fs::path& path, const std::string& bytes = "ID3") {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string setting(const std::string& key) { return station.table[key]; }

    fs::path folder;
    fs::path previous_folder;
    std::shared_ptr<FakeCallAudio> audio = std::make_shared<FakeCallAudio>();
    std::optional<std::string> dialog_answer;
    bool hold_dialog = false;
    std::function<void(std::optional<std::string>)> held_answer;
    int dialogs = 0;
};

TEST_F(CallLauncherWindow, StartsOnTheSavedChoiceResolved) {
    audio->devices = {"Speakers", "USB Audio CODEC"};
    station.table["keyer_chosen_device"] = "1. Speakers";
    open();
    EXPECT_EQ(app->keyer.launcher.routing_status, "Manuel : Speakers");
}

TEST_F(CallLauncherWindow, ChoosingAnOutputResolvesAndSaves) {
    audio->devices = {"Speakers", "USB Audio CODEC"};
    open();
    EXPECT_EQ(app->keyer.launcher.routing_status, "Auto (Icom) : USB Audio CODEC");
    ASSERT_TRUE(host.click(keyer, "##keyer_audio_device_cb"));
    frames(3);
    ASSERT_TRUE(host.click(keyer, "1. Speakers"));
    frames(3);
    EXPECT_EQ(app->keyer.settings.chosen_device, "1. Speakers");
    EXPECT_EQ(app->keyer.launcher.routing_status, "Manuel : Speakers");
    EXPECT_EQ(setting("keyer_chosen_device"), "1. Speakers");

    // A device plugged in later: the status follows at the rescan.
    app->keyer.settings.chosen_device = automatic_sound_output;
    audio->devices = {"Speakers", "IC-7300"};
    ASSERT_TRUE(host.click(keyer, "🔄"));
    frames(3);
    EXPECT_EQ(audio->rescans, 1);
    EXPECT_EQ(app->keyer.launcher.routing_status, "Auto (Icom) : IC-7300");
}

TEST_F(CallLauncherWindow, EditsAreSavedAsTheyAreMade) {
    open();
    ASSERT_TRUE(host.click(keyer, "03. Slot Mémoire #3"));
    frames(3);
    EXPECT_EQ(app->keyer.launcher.selected, 2u);
    ASSERT_TRUE(host.click(keyer, "Mode DATA obligatoire (PTT + DATA automatique)"));
    frames(3);
    EXPECT_FALSE(app->keyer.settings.slots[2].data_mode);
    EXPECT_EQ(setting("keyer_datamode_2"), "0");
    ASSERT_TRUE(host.click(keyer, "##keyer_label"));
    frames(2);
    host.key_down(keyer, ImGuiKey_End); // the click put the cursor anywhere in the text
    frames(1);
    host.key_up(keyer, ImGuiKey_End);
    frames(1);
    host.type_text(keyer, "X");
    frames(3);
    EXPECT_EQ(app->keyer.settings.slots[2].label, "Slot Mémoire #3X");
    // The field is still being edited, within a second of the last save: written on Return.
    host.key_down(keyer, ImGuiKey_Enter);
    frames(1);
    host.key_up(keyer, ImGuiKey_Enter);
    frames(1);
    EXPECT_EQ(setting("keyer_label_2"), "Slot Mémoire #3X");
}

// Dragging a slot's slider for two seconds of frames: the settings are written at most once a
// second while it moves, and once when it is let go with the final value; the waterfall's
// history is never rewritten by a settings save.
TEST_F(CallLauncherWindow, ADraggedSliderSavesAtMostOnceASecondAndWhenLetGo) {
    open();
    const std::optional<ImRect> slider = host.find_item(keyer, "##keyer_interval");
    ASSERT_TRUE(slider.has_value());
    const int saves_before = station.saves;
    const ConsoleInstant start = clock->now();
    const float left = slider->Min.x + 4.0f;
    const float width = slider->GetWidth() - 8.0f;
    const float y = slider->GetCenter().y;
    HeadlessHost::Window& window = *host.window(keyer);
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i) {
        const float x = left + width * static_cast<float>(i) / steps;
        window.input.push_back([x, y](ImGuiIO& io) {
            io.MousePos = ImVec2(x, y);
            io.MouseDown[0] = true;
        });
    }
    window.input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    frames(steps + 1);
    const double seconds = std::chrono::duration<double>(clock->now() - start).count();
    ASSERT_GT(seconds, 1.5) << "the drag spans more than a second of frames";
    const int saves_while_dragging = station.saves - saves_before;
    EXPECT_GE(saves_while_dragging, 1);
    EXPECT_LE(saves_while_dragging, static_cast<int>(seconds) + 1);
    const float moved_to = app->keyer.settings.slots[0].interval_s;
    EXPECT_GT(moved_to, 100.0f) << "the slider was dragged to its right end";

    frames(2); // the release
    EXPECT_EQ(app->keyer.settings.slots[0].interval_s, moved_to);
    EXPECT_EQ(setting("keyer_interval_0"), write_setting_f32(moved_to));
    EXPECT_LE(station.saves - saves_before, saves_while_dragging + 1);
    EXPECT_FALSE(fs::exists(station.history_path));
}

TEST_F(CallLauncherWindow, EditorOutOfRangeTimesAreClamped) {
    open();
    KeyerSlot edited = app->keyer.settings.slots[0];
    edited.duration_s = 0.0f;
    edited.interval_s = 500.0f;
    edit_selected_slot(app->keyer, *app, edited);
    frame();
    EXPECT_EQ(app->keyer.settings.slots[0].duration_s, 1.0f);
    EXPECT_EQ(app->keyer.settings.slots[0].interval_s, 120.0f);
    EXPECT_EQ(setting("keyer_duration_0"), "1");
    EXPECT_EQ(setting("keyer_interval_0"), "120");
}

TEST_F(CallLauncherWindow, RunningLoopLocksTheListAndTheEditor) {
    open();
    ASSERT_TRUE(host.click(keyer, "▶ DÉMARRER LA BOUCLE"));
    frames(3);
    ASSERT_TRUE(app->keyer.launcher.running);
    EXPECT_EQ(app->keyer.launcher.phase, BeaconPhase::Transmitting);
    host.click(keyer, "02. Slot Mémoire #2");
    host.click(keyer, "Mode DATA obligatoire (PTT + DATA automatique)");
    frames(3);
    EXPECT_EQ(app->keyer.launcher.selected, 0u);
    EXPECT_TRUE(app->keyer.settings.slots[0].data_mode);
    KeyerSlot edited = app->keyer.settings.slots[0];
    edited.label = "changed";
    edit_selected_slot(app->keyer, *app, edited);
    EXPECT_EQ(app->keyer.settings.slots[0].label, "Slot Mémoire #1");

    ASSERT_TRUE(host.click(keyer, "■ ARRÊTER LA BOUCLE"));
    frames(3);
    EXPECT_FALSE(app->keyer.launcher.running);
}

TEST_F(CallLauncherWindow, UploadCopiesIntoSamplesAndTakesTheLength) {
    const fs::path outside = folder / "elsewhere" / "cq.mp3";
    write_file(outside, "first");
    const std::string copied = (fs::path("samples") / "cq.mp3").string();
    audio->durations[copied] = Mp3Duration{true, 7.5};
    dialog_answer = outside.string();
    open();
    app->keyer.launcher.error_line = "old";
    ASSERT_TRUE(host.click(keyer, "Uploader 📁"));
    frames(3);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(app->keyer.settings.slots[0].mp3_path, copied);
    EXPECT_EQ(app->keyer.settings.slots[0].duration_s, 7.5f);
    EXPECT_FALSE(app->keyer.launcher.error_line.has_value());
    EXPECT_EQ(setting("keyer_mp3path_0"), copied);
    EXPECT_EQ(setting("keyer_duration_0"), "7.5");
    std::ifstream in(copied, std::ios::binary);
    std::string bytes;
    in >> bytes;
    EXPECT_EQ(bytes, "first");

    // The same name again replaces the copy.
    write_file(outside, "second");
    upload_mp3(app->keyer, *app, outside.string());
    std::ifstream again(copied, std::ios::binary);
    again >> bytes;
    EXPECT_EQ(bytes, "second");
}

// A file picked from "samples" itself is already in place: it is not copied onto itself.
TEST_F(CallLauncherWindow, UploadOfAFileAlreadyInSamplesKeepsIt) {
    const fs::path in_samples = fs::path("samples") / "cq.mp3";
    write_file(in_samples, "kept");
    audio->durations[in_samples.string()] = Mp3Duration{true, 200.0};
    open();
    upload_mp3(app->keyer, *app, (folder / in_samples).string());
    EXPECT_EQ(app->keyer.settings.slots[0].mp3_path, in_samples.string());
    EXPECT_EQ(app->keyer.settings.slots[0].duration_s, 60.0f) << "a long file is clamped to 60 s";
    std::ifstream in(in_samples, std::ios::binary);
    std::string bytes;
    in >> bytes;
    EXPECT_EQ(bytes, "kept");
}

// The operator opens the dialog on slot 1, selects slot 3 while it is open, then answers: the
// file goes to slot 1, which asked for it.
TEST_F(CallLauncherWindow, TheDialogsAnswerGoesToTheSlotThatOpenedIt) {
    const fs::path outside = folder / "elsewhere" / "cq.mp3";
    write_file(outside, "call");
    hold_dialog = true;
    open();
    ASSERT_TRUE(host.click(keyer, "Uploader 📁"));
    frames(3);
    ASSERT_TRUE(held_answer);
    ASSERT_TRUE(host.click(keyer, "03. Slot Mémoire #3"));
    frames(3);
    ASSERT_EQ(app->keyer.launcher.selected, 2u);
    held_answer(outside.string());
    frames(3);
    EXPECT_EQ(app->keyer.settings.slots[0].mp3_path, (fs::path("samples") / "cq.mp3").string());
    EXPECT_EQ(app->keyer.settings.slots[2], default_keyer_settings().slots[2]);
    EXPECT_EQ(setting("keyer_mp3path_0"), (fs::path("samples") / "cq.mp3").string());
}

// A file named like another slot's sound is copied under a free name; the other slot's sound
// stays as it was. The slot's own earlier copy is simply replaced.
TEST_F(CallLauncherWindow, AnUploadNamedLikeAnotherSlotsSoundTakesAFreeName) {
    write_file(fs::path("samples") / "cq.mp3", "slot2");
    write_file(fs::path("samples") / "cq (2).mp3", "unrelated");
    station.table["keyer_mp3path_1"] = (fs::path("samples") / "cq.mp3").string();
    const fs::path outside = folder / "elsewhere" / "cq.mp3";
    write_file(outside, "slot1");
    open();
    upload_mp3(app->keyer, *app, outside.string()); // to the selected slot, the first
    const std::string free_name = (fs::path("samples") / "cq (3).mp3").string();
    EXPECT_EQ(app->keyer.settings.slots[0].mp3_path, free_name);
    EXPECT_EQ(app->keyer.settings.slots[1].mp3_path, (fs::path("samples") / "cq.mp3").string());
    const auto bytes_of = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes_of(fs::path("samples") / "cq.mp3"), "slot2");
    EXPECT_EQ(bytes_of(fs::path("samples") / "cq (2).mp3"), "unrelated");
    EXPECT_EQ(bytes_of(free_name), "slot1");

    write_file(outside, "slot1 again");
    app->keyer.settings.slots[0].mp3_path = (fs::path("samples") / "other.mp3").string();
    select_call_slot(app->keyer, 1);
    upload_mp3(app->keyer, *app, outside.string());
    EXPECT_EQ(app->keyer.settings.slots[1].mp3_path, (fs::path("samples") / "cq.mp3").string());
    EXPECT_EQ(bytes_of(fs::path("samples") / "cq.mp3"), "slot1 again");
}

TEST_F(CallLauncherWindow, CancelledOrFailedUploadChangesNothing) {
    open();
    ASSERT_TRUE(host.click(keyer, "Uploader 📁"));
    frames(3);
    EXPECT_EQ(dialogs, 1);
    upload_mp3(app->keyer, *app, (folder / "missing.mp3").string());
    EXPECT_EQ(app->keyer.settings.slots[0], default_keyer_settings().slots[0]);
    EXPECT_EQ(station.saves, 0);
}

TEST_F(CallLauncherWindow, ComputeTakesTheFilesLengthOrSaysItIsMissing) {
    open();
    app->keyer.settings.slots[0].mp3_path = "samples/absent.mp3";
    ASSERT_TRUE(host.click(keyer, "Calculer ⏱"));
    frames(3);
    EXPECT_EQ(app->keyer.launcher.error_line,
              std::optional<std::string>("Fichier introuvable pour le calcul"));

    audio->durations["samples/short.mp3"] = Mp3Duration{true, 0.25};
    audio->durations["samples/unknown.mp3"] = Mp3Duration{true, std::nullopt};
    app->keyer.settings.slots[0].mp3_path = "samples/unknown.mp3";
    compute_slot_duration(app->keyer, *app);
    EXPECT_FALSE(app->keyer.launcher.error_line.has_value());
    EXPECT_EQ(app->keyer.settings.slots[0].duration_s, 5.0f);
    app->keyer.settings.slots[0].mp3_path = "samples/short.mp3";
    compute_slot_duration(app->keyer, *app);
    EXPECT_EQ(app->keyer.settings.slots[0].duration_s, 1.0f) << "a short file is clamped to 1 s";
}

} // namespace
} // namespace kovarel
