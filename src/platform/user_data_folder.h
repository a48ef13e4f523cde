#pragma once
// The per-user data folder and the environment that names it: $XDG_DATA_HOME/kovarel, else
// $HOME/.local/share/kovarel on Linux; %LOCALAPPDATA%\Kovarel on Windows.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace kovarel {

// What the environment says about the per-user data folder.
struct DataFolderEnvironment {
    std::optional<std::string> data_home; // $XDG_DATA_HOME (on Windows, %LOCALAPPDATA%)
    std::optional<std::string> home;      // $HOME (unused on Windows)
};

// This process's environment.
DataFolderEnvironment data_folder_environment();

// The folder, or the message saying why the environment gives none. Base directories must be
// absolute: a relative one is ignored, as the XDG rules say.
std::variant<std::filesystem::path, std::string>
user_data_folder(const DataFolderEnvironment& environment);

} // namespace kovarel
