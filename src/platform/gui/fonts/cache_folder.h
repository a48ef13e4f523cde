#pragma once
// The per-user folder where the console keeps what it can rebuild (the font atlas): on Linux
// $XDG_CACHE_HOME/kovarel, or ~/.cache/kovarel; on Windows %LOCALAPPDATA%\Kovarel\cache. The
// folder may not exist yet.
#include <filesystem>
#include <optional>

namespace kovarel {

// Nothing when the environment names no usable home for it.
std::optional<std::filesystem::path> user_cache_folder();

} // namespace kovarel
