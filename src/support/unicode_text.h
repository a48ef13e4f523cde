#pragma once
// UTF-8 checks and white-space trimming shared by the CSV files and the EiBi schedule.
#include <string>
#include <string_view>

namespace kovarel {

bool is_valid_utf8(std::string_view bytes);

// Decodes bytes as UTF-8, replacing each maximal invalid subsequence by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Removes leading and trailing Unicode white space (ASCII spaces, tabs, line ends, NBSP, ...).
// The input must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

} // namespace kovarel
