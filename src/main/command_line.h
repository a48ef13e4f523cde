#pragma once
// What the console's command line asks for. Read before anything else starts, so that
// `--version` and `--help` answer without a window, a display or SDL.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovarel {

// Opens the console.
struct RunConsole {
    // The menu's launcher passes --user-data-folder: work in the per-user data folder unless
    // the current folder already holds a station database.
    bool user_data_folder = false;
};
struct ShowVersion {};
struct ShowHelp {};
struct CommandLineError {
    std::string message;
};
using CommandLineRequest = std::variant<RunConsole, ShowVersion, ShowHelp, CommandLineError>;

// The arguments after the program's name.
CommandLineRequest parse_command_line(const std::vector<std::string_view>& arguments);

// What --help prints: the usage line and one line per option.
std::string command_line_help();

} // namespace kovarel
