#include "gui/keyer/slot_editor.h"

#include <filesystem>
#include <system_error>

#include "gui/app/console_app.h"

namespace kovarel {

namespace fs = std::filesystem;

namespace {

constexpr const char* samples_folder = "samples";

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

KeyerSlot& selected_slot(ConsoleApp& app) {
    return app.keyer.slots[app.call_launcher.selected];
}

// The file's length, in range for a transmit time; none when it cannot be told.
std::optional<float> transmit_seconds_of(ConsoleApp& app, const std::string& path,
                                         bool* opened = nullptr) {
    CallAudio* audio = app.services().audio.get();
    const Mp3Duration duration = audio ? audio->mp3_duration(path) : Mp3Duration{};
    if (opened) *opened = duration.opened;
    if (!duration.seconds) return std::nullopt;
    return clamp_transmit_seconds(static_cast<float>(*duration.seconds));
}

} // namespace

void select_call_slot(ConsoleApp& app, std::size_t index) {
    CallLauncher& launcher = app.call_launcher;
    if (launcher.running || index >= keyer_slot_count) return;
    launcher.selected = index;
    launcher.error_line.reset();
}

void edit_selected_slot(ConsoleApp& app, const KeyerSlot& edited, bool edit_ended) {
    if (app.call_launcher.running) return;
    KeyerSlot slot = edited;
    slot.duration_s = clamp_transmit_seconds(slot.duration_s);
    slot.interval_s = clamp_listen_seconds(slot.interval_s);
    KeyerSlot& stored = selected_slot(app);
    if (slot != stored) {
        stored = std::move(slot);
        app.save_settings_soon();
    }
    if (edit_ended && app.settings_save_pending()) app.save_all_settings();
}

void begin_mp3_upload(ConsoleApp& app) {
    CallLauncher& launcher = app.call_launcher;
    const auto& choose = app.services().choose_mp3_file;
    if (launcher.running || launcher.pending_choice || !choose) return;
    auto choice = std::make_shared<Mp3Choice>();
    launcher.pending_choice = choice;
    choose([choice, wake = launcher.wake](std::optional<std::string> path) {
        {
            std::lock_guard hold(choice->lock);
            choice->path = std::move(path);
            choice->answered = true;
        }
        if (wake) wake();
    });
}

void take_mp3_upload(ConsoleApp& app) {
    CallLauncher& launcher = app.call_launcher;
    if (!launcher.pending_choice) return;
    std::optional<std::string> path;
    {
        std::lock_guard hold(launcher.pending_choice->lock);
        if (!launcher.pending_choice->answered) return;
        path = std::move(launcher.pending_choice->path);
    }
    launcher.pending_choice.reset();
    if (path && !launcher.running) upload_mp3(app, *path);
}

void upload_mp3(ConsoleApp& app, const std::string& chosen_path) {
    const fs::path source = utf8_path(chosen_path);
    std::error_code ignored;
    fs::create_directories(samples_folder, ignored);
    const fs::path destination = fs::path(samples_folder) / source.filename();
    // A file already in "samples" is its own copy; copying it onto itself would fail.
    std::error_code same_error;
    const bool same_file = fs::equivalent(source, destination, same_error) && !same_error;
    if (!same_file) {
        std::error_code copy_error;
        fs::copy_file(source, destination, fs::copy_options::overwrite_existing, copy_error);
        if (copy_error) return;
    }
    KeyerSlot& slot = selected_slot(app);
    slot.mp3_path = utf8_text(destination);
    app.call_launcher.error_line.reset();
    if (const std::optional<float> seconds = transmit_seconds_of(app, slot.mp3_path))
        slot.duration_s = *seconds;
    app.save_all_settings();
}

void compute_slot_duration(ConsoleApp& app) {
    CallLauncher& launcher = app.call_launcher;
    if (launcher.running) return;
    launcher.error_line.reset();
    bool opened = false;
    const std::optional<float> seconds =
        transmit_seconds_of(app, selected_slot(app).mp3_path, &opened);
    if (!opened) {
        launcher.error_line = "Fichier introuvable pour le calcul";
        return;
    }
    if (!seconds) return;
    selected_slot(app).duration_s = *seconds;
    app.save_all_settings();
}

} // namespace kovarel
