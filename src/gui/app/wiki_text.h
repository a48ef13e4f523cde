#pragma once
// The mini wiki's text: info.txt of the working directory, or the built-in guide.
#include <string>

namespace kovarel {

inline constexpr const char* wiki_file_name = "info.txt";

// The ten-line guide shown when info.txt cannot be read, and written when it is missing.
const std::string& default_wiki_text();

} // namespace kovarel
