#pragma once
// The memory manager's rules: reading the typed frequency, when the form may be saved, and
// what a save, a capture, an edit, a cancel or a delete do to the form and the memory table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/station_records.h"
#include "gui/station/station_state.h"

namespace kovarel {

class ConsoleActions;
struct StationState;

// The typed frequency in hertz, or why it cannot be stored.
struct FormFrequency {
    std::optional<std::uint64_t> hz;
    bool readable = false; // the text reads as a decimal number (finite or not)
    std::string problem;   // the message shown under the field; empty when accepted or empty
};

// Megahertz with "," read as ".", no white space; hertz = megahertz x 10^6 truncated. Only
// finite values giving 0 < Hz <= the signed 64-bit maximum (what memories.db holds) are kept.
FormFrequency read_form_frequency(std::string_view text);

// The save button's rule: a kept frequency, and a category and a name that are not blank.
bool form_can_save(const MemoryForm& form);

// The memory list from the store again; an edited memory that is no longer there ends the
// editing, so the next save adds instead of rewriting nothing.
void reload_memories(StationState& station, const ConsoleActions& console);

// "➕ Ajouter à la Base" / "Enregistrer les Modifications". On success the list is reloaded,
// editing ends and the name and frequency are emptied; on failure the form keeps everything
// and shows the store's error.
void save_memory_form(StationState& station, const ConsoleActions& console);
// "Capturer l'état actuel": frequency, mode, data flag, filter and preamplifier from the dial.
void capture_live_state(StationState& station, const ConsoleActions& console);
// "✏": the form rewrites this memory.
void edit_memory(StationState& station, const MemoryRecord& memory);
// "Annuler": editing ends, the name and frequency are emptied.
void cancel_memory_edit(StationState& station);
// "🗑": the memory goes at once; deleting the edited one ends the editing.
void delete_memory_row(StationState& station, const ConsoleActions& console, std::int32_t id);

} // namespace kovarel
