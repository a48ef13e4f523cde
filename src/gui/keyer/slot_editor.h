#pragma once
// The call launcher's editor: slot choice, edits saved as they are typed, the MP3 upload into
// the local "samples" folder and the duration read from a file.
#include <cstddef>
#include <string>

namespace kovarel {

class ConsoleActions;
struct KeyerState;
class ViewportHost;
struct KeyerSlot;

// A click in the slot list: that slot is edited and looped, the error line cleared. Ignored
// while the loop runs.
void select_call_slot(KeyerState& keyer, std::size_t index);

// The editor's values this frame: when they differ from the selected slot's, they replace them
// (times brought into range) and the settings are saved, at most once a second while the edit
// goes on and at once when it ends (`edit_ended`: the field or slider was let go). Ignored
// while the loop runs.
void edit_selected_slot(KeyerState& keyer, ConsoleActions& console, const KeyerSlot& edited,
                        bool edit_ended = true);

// "Uploader 📁": opens the file dialog unless one is already open; its answer is taken by a
// later frame.
void begin_mp3_upload(KeyerState& keyer, ConsoleActions& console);
// The frame's step: a dialog's answer, once given, is uploaded to the slot that opened it.
void take_mp3_upload(KeyerState& keyer, ConsoleActions& console);
// Copies the chosen file into "samples" (unless it is already that file), then makes the copy
// slot `slot`'s file and its length the slot's transmit time. When another slot's sound has
// the same name, the copy takes a free one ("name (2).mp3") instead of replacing it. A failed
// copy changes nothing.
void upload_mp3(KeyerState& keyer, ConsoleActions& console, const std::string& chosen_path,
                std::size_t slot);
// The same for the selected slot.
void upload_mp3(KeyerState& keyer, ConsoleActions& console, const std::string& chosen_path);

// "Calculer ⏱": the selected slot's transmit time becomes its file's length.
void compute_slot_duration(KeyerState& keyer, ConsoleActions& console);

} // namespace kovarel
