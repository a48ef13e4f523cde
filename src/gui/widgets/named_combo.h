#pragma once
// A drop-down list that the item hooks of the UI tests record under its id (BeginCombo names
// no item of its own), shared by every window that offers one.
namespace kovarel {

bool begin_named_combo(const char* id, const char* preview, int flags = 0);

} // namespace kovarel
