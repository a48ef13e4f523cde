#include "main/working_folder.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kovarel {

namespace {

constexpr const char* database_file_name = "memories.db";

#ifdef _WIN32
std::optional<std::string> environment_variable(const wchar_t* name) {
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

std::filesystem::path from_utf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Base directories must be absolute: a relative one is ignored, as the XDG rules say.
bool absolute(const std::optional<std::string>& text) {
    return text && !text->empty() && from_utf8(*text).is_absolute();
}

} // namespace

WorkingFolderChoice choose_working_folder(bool user_data_folder, bool current_holds_database,
                                          const DataFolderEnvironment& environment) {
    if (!user_data_folder || current_holds_database) return StayInCurrentFolder{};
#ifdef _WIN32
    if (absolute(environment.data_home))
        return MoveToFolder{from_utf8(*environment.data_home) / "Kovarel"};
    return WorkingFolderError{"kovarel : %LOCALAPPDATA% n'est pas défini"};
#else
    if (absolute(environment.data_home))
        return MoveToFolder{from_utf8(*environment.data_home) / "kovarel"};
    if (absolute(environment.home))
        return MoveToFolder{from_utf8(*environment.home) / ".local" / "share" / "kovarel"};
    return WorkingFolderError{"kovarel : ni $XDG_DATA_HOME ni $HOME ne donnent un dossier absolu"};
#endif
}

DataFolderEnvironment data_folder_environment() {
#ifdef _WIN32
    return {environment_variable(L"LOCALAPPDATA"), std::nullopt};
#else
    return {environment_variable("XDG_DATA_HOME"), environment_variable("HOME")};
#endif
}

std::optional<std::string> enter_working_folder(bool user_data_folder) {
    std::error_code error;
    const bool holds = std::filesystem::exists(database_file_name, error);
    const WorkingFolderChoice choice =
        choose_working_folder(user_data_folder, holds, data_folder_environment());
    if (const auto* failed = std::get_if<WorkingFolderError>(&choice)) return failed->message;
    const auto* move = std::get_if<MoveToFolder>(&choice);
    if (move == nullptr) return std::nullopt;
    std::filesystem::create_directories(move->folder, error);
    if (!error) std::filesystem::current_path(move->folder, error);
    if (error) {
        const std::u8string folder = move->folder.u8string();
        return "kovarel : dossier de travail " + std::string(folder.begin(), folder.end()) +
               " : " + error.message();
    }
    return std::nullopt;
}

} // namespace kovarel
