#pragma once
// Whether the keyboard belongs to a text field: then a space or an arrow is text, not a command.

namespace kovarel {

// True when a text field of the current ImGui context has the keyboard.
bool text_field_has_focus();

} // namespace kovarel
