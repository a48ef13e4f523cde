// %LOCALAPPDATA% is the per-user, per-machine folder (not roamed between machines).
#include <windows.h>

#include <string>

#include "platform/gui/fonts/cache_folder.h"

namespace kovarel {

std::optional<std::filesystem::path> user_cache_folder() {
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), length);
    if (written == 0 || written >= length) return std::nullopt;
    value.resize(written);
    return std::filesystem::path(value) / L"Kovarel" / L"cache";
}

} // namespace kovarel
