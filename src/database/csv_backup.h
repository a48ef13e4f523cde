#pragma once
// Backups of the three station tables as ";"-separated UTF-8 files with a header line.
// Imports of memories and EiBi replace the whole table in one transaction; the settings
// import merges line by line. Each returns success or the platform's or SQLite's error text.
// An import whose file has a quoting mistake that would cost a row writes nothing and returns
// "Erreur de guillemets à la ligne {n} : fichier non importé." with the line where it starts.
#include <filesystem>

#include "database/operation_result.h"

namespace kovarel {

OperationResult export_memories_csv(const std::filesystem::path& file);
OperationResult import_memories_csv(const std::filesystem::path& file);
OperationResult export_settings_csv(const std::filesystem::path& file);
OperationResult import_settings_csv(const std::filesystem::path& file);
OperationResult export_eibi_csv(const std::filesystem::path& file);
OperationResult import_eibi_csv(const std::filesystem::path& file);

} // namespace kovarel
