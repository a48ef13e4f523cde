#pragma once
// The console's working folder: memories.db, info.txt, samples/ and the waterfall history are
// read and written relative to it. From a terminal it is the current folder; from the menu
// the per-user data folder, unless the current folder already holds a station database (an
// operator who has always worked in a folder keeps it).
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/user_data_folder.h" // DataFolderEnvironment, data_folder_environment

namespace kovarel {

struct StayInCurrentFolder {};
struct MoveToFolder {
    std::filesystem::path folder; // created when missing
};
struct WorkingFolderError {
    std::string message;
};
using WorkingFolderChoice = std::variant<StayInCurrentFolder, MoveToFolder, WorkingFolderError>;

WorkingFolderChoice choose_working_folder(bool user_data_folder, bool current_holds_database,
                                          const DataFolderEnvironment& environment);

// Chooses, creates the folder when needed and makes it the current one; the error says why not.
std::optional<std::string> enter_working_folder(bool user_data_folder);

} // namespace kovarel
