#pragma once
// The system's own dialog for choosing one file to open. It blocks the calling thread until the
// operator answers, so the console runs it on a thread of its own.
#include <optional>
#include <string>

namespace kovarel {

// One file whose name ends in `extension` (without the dot), under a filter called
// `filter_name`. The chosen path in UTF-8; none when the operator cancels or no dialog can be
// shown.
std::optional<std::string> choose_file_to_open(const std::string& filter_name,
                                               const std::string& extension);

} // namespace kovarel
