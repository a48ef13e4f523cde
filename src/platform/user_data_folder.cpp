/*
 * Works out where a user's data goes. data_folder_environment reads the variables into a plain
 * struct, and user_data_folder turns that struct into a path or a message without touching the
 * environment, so it also works on values made by hand.
 */
#include "platform/user_data_folder.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kovarel {

namespace {

#ifdef _WIN32
std::optional<std::string> environment_variable(const wchar_t* name) {
    // This length counts the terminating null, the second call's does not: a value of 7 characters
    // gives 8, then 7. A second result of `length` or more means the variable grew in between.
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return std::nullopt;
    std::wstring value(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(name, value.data(), length);
    if (written == 0 || written >= length) return std::nullopt;
    value.resize(written);
    const std::u8string text = std::filesystem::path(value).u8string();
    return std::string(text.begin(), text.end());
}
#else
std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}
#endif

// Going through u8string makes the path read the bytes as UTF-8 on Windows too, not in the code
// page.
std::filesystem::path from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Unset, empty and relative values all fail alike.
bool absolute(const std::optional<std::string>& text) {
    return text && !text->empty() && from_utf8(*text).is_absolute();
}

} // namespace

DataFolderEnvironment data_folder_environment() {
#ifdef _WIN32
    return {environment_variable(L"LOCALAPPDATA"), std::nullopt};
#else
    return {environment_variable("XDG_DATA_HOME"), environment_variable("HOME")};
#endif
}

std::variant<std::filesystem::path, std::string>
user_data_folder(const DataFolderEnvironment& environment) {
#ifdef _WIN32
    if (absolute(environment.data_home)) return from_utf8(*environment.data_home) / "Kovarel";
    return std::string("kovarel : %LOCALAPPDATA% n'est pas défini");
#else
    if (absolute(environment.data_home)) return from_utf8(*environment.data_home) / "kovarel";
    if (absolute(environment.home))
        return from_utf8(*environment.home) / ".local" / "share" / "kovarel";
    return std::string("kovarel : ni $XDG_DATA_HOME ni $HOME ne donnent un dossier absolu");
#endif
}

} // namespace kovarel
