#include "gui/keyer/slot_editor.h"

#include <filesystem>
#include <system_error>

#include "gui/app/console_actions.h"
#include "gui/keyer/keyer_state.h"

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

KeyerSlot& selected_slot(KeyerState& keyer) {
    return keyer.settings.slots[keyer.launcher.selected];
}

// The file's length, in range for a transmit time; none when it cannot be told.
std::optional<float> transmit_seconds_of(const ConsoleActions& console, const std::string& path,
                                         bool* opened = nullptr) {
    CallAudio* audio = console.services().audio.get();
    const Mp3Duration duration = audio ? audio->mp3_duration(path) : Mp3Duration{};
    if (opened) *opened = duration.opened;
    if (!duration.seconds) return std::nullopt;
    return clamp_transmit_seconds(static_cast<float>(*duration.seconds));
}

// True when a slot other than `slot_index` plays the file at `file`.
bool used_by_another_slot(const KeyerState& keyer, const fs::path& file, std::size_t slot_index) {
    for (std::size_t i = 0; i < keyer_slot_count; ++i) {
        if (i == slot_index || keyer.settings.slots[i].mp3_path.empty()) continue;
        std::error_code error;
        if (fs::equivalent(utf8_path(keyer.settings.slots[i].mp3_path), file, error) && !error)
            return true;
    }
    return false;
}

// Where a file named like `wanted` is copied for slot `slot_index`: `wanted` itself unless
// another slot's sound is there, else the first free "name (n).ext" beside it.
fs::path copy_destination(const KeyerState& keyer, const fs::path& wanted, std::size_t slot_index) {
    if (!used_by_another_slot(keyer, wanted, slot_index)) return wanted;
    const std::string stem = utf8_text(wanted.stem());
    const std::string extension = utf8_text(wanted.extension());
    for (int n = 2;; ++n) {
        const fs::path candidate =
            wanted.parent_path() / utf8_path(stem + " (" + std::to_string(n) + ")" + extension);
        std::error_code error;
        if (!fs::exists(candidate, error) && !error) return candidate;
    }
}

} // namespace

void select_call_slot(KeyerState& keyer, std::size_t index) {
    CallLauncher& launcher = keyer.launcher;
    if (launcher.running || index >= keyer_slot_count) return;
    launcher.selected = index;
    launcher.error_line.reset();
}

void edit_selected_slot(KeyerState& keyer, ConsoleActions& console, const KeyerSlot& edited,
                        bool edit_ended) {
    if (keyer.launcher.running) return;
    KeyerSlot slot = edited;
    slot.duration_s = clamp_transmit_seconds(slot.duration_s);
    slot.interval_s = clamp_listen_seconds(slot.interval_s);
    KeyerSlot& stored = selected_slot(keyer);
    if (slot != stored) {
        stored = std::move(slot);
        console.save_settings_soon();
    }
    if (edit_ended && console.settings_save_pending()) console.save_all_settings();
}

void begin_mp3_upload(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    const auto& choose = console.services().choose_mp3_file;
    if (launcher.running || launcher.pending_choice || !choose) return;
    auto choice = std::make_shared<Mp3Choice>();
    choice->slot = launcher.selected;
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

void take_mp3_upload(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    if (!launcher.pending_choice) return;
    std::optional<std::string> path;
    const std::size_t slot = launcher.pending_choice->slot;
    {
        std::lock_guard hold(launcher.pending_choice->lock);
        if (!launcher.pending_choice->answered) return;
        path = std::move(launcher.pending_choice->path);
    }
    launcher.pending_choice.reset();
    if (path && !launcher.running) upload_mp3(keyer, console, *path, slot);
}

void upload_mp3(KeyerState& keyer, ConsoleActions& console, const std::string& chosen_path) {
    upload_mp3(keyer, console, chosen_path, keyer.launcher.selected);
}

void upload_mp3(KeyerState& keyer, ConsoleActions& console, const std::string& chosen_path,
                std::size_t slot_index) {
    if (slot_index >= keyer_slot_count) return;
    const fs::path source = utf8_path(chosen_path);
    std::error_code ignored;
    fs::create_directories(samples_folder, ignored);
    const fs::path wanted = fs::path(samples_folder) / source.filename();
    // A file already in "samples" is its own copy (slots may share it); copying it onto itself
    // would fail.
    std::error_code same_error;
    const bool same_file = fs::equivalent(source, wanted, same_error) && !same_error;
    const fs::path destination = same_file ? wanted : copy_destination(keyer, wanted, slot_index);
    if (!same_file) {
        std::error_code copy_error;
        fs::copy_file(source, destination, fs::copy_options::overwrite_existing, copy_error);
        if (copy_error) return;
    }
    KeyerSlot& slot = keyer.settings.slots[slot_index];
    slot.mp3_path = utf8_text(destination);
    keyer.launcher.error_line.reset();
    if (const std::optional<float> seconds = transmit_seconds_of(console, slot.mp3_path))
        slot.duration_s = *seconds;
    console.save_all_settings();
}

void compute_slot_duration(KeyerState& keyer, ConsoleActions& console) {
    CallLauncher& launcher = keyer.launcher;
    if (launcher.running) return;
    launcher.error_line.reset();
    bool opened = false;
    const std::optional<float> seconds =
        transmit_seconds_of(console, selected_slot(keyer).mp3_path, &opened);
    if (!opened) {
        launcher.error_line = "Fichier introuvable pour le calcul";
        return;
    }
    if (!seconds) return;
    selected_slot(keyer).duration_s = *seconds;
    console.save_all_settings();
}

} // namespace kovarel
