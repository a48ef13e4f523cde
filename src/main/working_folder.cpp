#include "main/working_folder.h"

#include <system_error>

namespace kovarel {

namespace {

constexpr const char* database_file_name = "memories.db";

} // namespace

WorkingFolderChoice choose_working_folder(bool user_data_folder, bool current_holds_database,
                                          const DataFolderEnvironment& environment) {
    if (!user_data_folder || current_holds_database) return StayInCurrentFolder{};
    auto folder = kovarel::user_data_folder(environment);
    if (auto* path = std::get_if<std::filesystem::path>(&folder)) return MoveToFolder{*path};
    return WorkingFolderError{std::get<std::string>(folder)};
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
        return "kovarel : dossier de travail " + std::string(folder.begin(), folder.end()) + " : " +
               error.message();
    }
    return std::nullopt;
}

} // namespace kovarel
