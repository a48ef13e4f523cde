// XDG base directories: a relative $XDG_CACHE_HOME is invalid and ignored.
#include <cstdlib>

#include "platform/gui/fonts/cache_folder.h"

namespace kovarel {

std::optional<std::filesystem::path> user_cache_folder() {
    const char* cache_home = std::getenv("XDG_CACHE_HOME");
    if (cache_home != nullptr && cache_home[0] == '/') {
        return std::filesystem::path(cache_home) / "kovarel";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".cache" / "kovarel";
    }
    return std::nullopt;
}

} // namespace kovarel
