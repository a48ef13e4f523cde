#pragma once
// waterfall_history.bin: the raw history lines, newest first, each line-width bytes, no header.
#include <filesystem>
#include <optional>

#include "gui/scope/scope_state.h"

namespace kovarel {

inline constexpr const char* waterfall_history_file = "waterfall_history.bin";

// Cuts the bytes into lines of `line_width`; a trailing partial chunk is dropped.
std::vector<ScopeLineData> split_history(const std::vector<std::uint8_t>& bytes,
                                         std::size_t line_width);

// Resets the buffers for the settings' width and depth, then takes the history from the file
// (at most width x depth bytes of it) and colours the waterfall from it. A missing or
// unreadable file, or anything but a regular file (a directory, a FIFO: never waited on),
// leaves an empty history. A line width
// of 0 or above 4096 falls back to 475 and a depth of 0 or above 1000 to 100, so the file can
// be split, a new line has a row to go to and the buffers can always be made.
void load_waterfall_history(const std::filesystem::path& path, ScopeState& scope);

// Writes every history line to a temporary file beside it, flushed to the disk, then renames
// that over the file durably, so an interrupted save or a power cut never leaves a truncated
// history; failures are ignored, and anything but a regular file at the path is left alone.
void save_waterfall_history(const std::filesystem::path& path, const ScopeState& scope);

} // namespace kovarel
