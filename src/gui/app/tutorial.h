#pragma once
// The menu's guides: HTML files of the working directory, opened in the browser.
#include <string>

namespace kovarel {

inline constexpr const char* general_tutorial_file = "Tutoriel géneral.html";
inline constexpr const char* build_tutorial_file = "Tutoriel compilation.html";
inline constexpr const char* com0com_tutorial_file = "Tutoriel virtual com0com.html";

// "file:///" + directory + file name, every backslash turned into a slash; spaces and accented
// letters stay as they are.
std::string tutorial_address(const std::string& directory, const std::string& file_name);

} // namespace kovarel
