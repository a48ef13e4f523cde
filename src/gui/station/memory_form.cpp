#include "gui/station/memory_form.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/app/console_actions.h"
#include "gui/station/station_text.h"
#include "support/decimal_numbers.h"

namespace kovarel {

namespace {
constexpr const char* unreadable_text = "Fréquence illisible : un nombre en MHz (ex. 7.074).";
constexpr const char* not_finite_text = "Fréquence refusée : un nombre fini est attendu.";
constexpr const char* not_positive_text = "Fréquence refusée : elle doit dépasser 0 Hz.";
constexpr const char* too_large_text = "Fréquence refusée : valeur trop grande.";

bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}
} // namespace

FormFrequency read_form_frequency(std::string_view text) {
    FormFrequency result;
    if (text.empty()) return result;
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    const std::optional<double> megahertz = parse_decimal_float(dotted);
    if (!megahertz) {
        result.problem = unreadable_text;
        return result;
    }
    result.readable = true;
    if (!std::isfinite(*megahertz)) {
        result.problem = not_finite_text;
        return result;
    }
    const double hz = *megahertz * 1'000'000.0;
    // 2^63 is the first double past the signed 64-bit maximum.
    if (hz >= 9'223'372'036'854'775'808.0) {
        result.problem = too_large_text;
        return result;
    }
    if (hz < 1.0) {
        result.problem = not_positive_text;
        return result;
    }
    result.hz = static_cast<std::uint64_t>(hz); // truncation: 1.005 MHz gives 1 004 999 Hz
    return result;
}

bool form_can_save(const MemoryForm& form) {
    return read_form_frequency(form.frequency).hz.has_value() && !blank(form.category) &&
           !blank(form.name);
}

void reload_memories(StationState& station, const ConsoleActions& console) {
    const auto& store = console.services().store;
    station.memories = store ? store->init_and_load_memories() : std::vector<MemoryRecord>{};
    MemoryForm& form = station.form;
    if (!form.editing) return;
    const bool still_there =
        std::any_of(station.memories.begin(), station.memories.end(),
                    [&](const MemoryRecord& memory) { return memory.id == *form.editing; });
    if (!still_there) form.editing.reset();
}

void save_memory_form(StationState& station, const ConsoleActions& console) {
    MemoryForm& form = station.form;
    const std::optional<std::uint64_t> hz = read_form_frequency(form.frequency).hz;
    const auto& store = console.services().store;
    if (!form_can_save(form) || !hz || !store) return;
    const OperationResult result =
        form.editing ? store->update_memory(*form.editing, form.category, form.name, *hz, form.mode,
                                            form.is_data, form.filter, form.preamp)
                     : store->add_memory(form.category, form.name, *hz, form.mode, form.is_data,
                                         form.filter, form.preamp);
    reload_memories(station, console);
    if (!result.ok()) {
        // The typed memory stays in the form so the operator can try again.
        form.save_error = "Erreur : " + *result.error;
        return;
    }
    form.save_error.clear();
    form.editing.reset();
    form.name.clear();
    form.frequency.clear();
}

void capture_live_state(StationState& station, const ConsoleActions& console) {
    MemoryForm& form = station.form;
    form.frequency = form_megahertz_text(console.radio_status().frequency_hz);
    form.mode = console.radio_status().mode;
    form.is_data = console.radio_status().data_mode;
    form.filter = console.radio_status().filter;
    form.preamp = console.radio_status().controls[Control::Preamp];
}

void edit_memory(StationState& station, const MemoryRecord& memory) {
    MemoryForm& form = station.form;
    form.editing = memory.id;
    form.category = memory.category;
    form.name = memory.name;
    form.frequency = form_megahertz_text(memory.frequency);
    form.mode = memory.mode;
    form.is_data = memory.is_data;
    form.filter = memory.filter;
    form.preamp = memory.preamp;
    form.save_error.clear();
}

void cancel_memory_edit(StationState& station) {
    MemoryForm& form = station.form;
    form.editing.reset();
    form.name.clear();
    form.frequency.clear();
    form.save_error.clear();
}

void delete_memory_row(StationState& station, const ConsoleActions& console, std::int32_t id) {
    // A failed delete shows itself: the list reloaded from the store still holds the row.
    if (const auto& store = console.services().store) (void)store->delete_memory(id);
    if (station.form.editing == id) station.form.editing.reset();
    reload_memories(station, console);
}

} // namespace kovarel
