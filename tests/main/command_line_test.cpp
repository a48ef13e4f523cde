// The command line's requests, and how the working folder is chosen from them.
#include <gtest/gtest.h>

#include "main/command_line.h"
#include "main/working_folder.h"

namespace kovarel {
namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string expected; // "run", "run+data", "version", "help" or "error:<argument>"
};

std::string describe(const CommandLineRequest& request) {
    if (const auto* run = std::get_if<RunConsole>(&request))
        return run->user_data_folder ? "run+data" : "run";
    if (std::holds_alternative<ShowVersion>(request)) return "version";
    if (std::holds_alternative<ShowHelp>(request)) return "help";
    const std::string& message = std::get<CommandLineError>(request).message;
    const std::size_t open = message.find("« ");
    const std::size_t close = message.find(" »");
    if (open == std::string::npos || close == std::string::npos) return "error without a name";
    return "error:" + message.substr(open + 3, close - open - 3);
}

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesTheRequest) {
    EXPECT_EQ(describe(parse_command_line(GetParam().arguments)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    testing::Values(
        ParseCase{"Nothing", {}, "run"},
        ParseCase{"UserDataFolder", {"--user-data-folder"}, "run+data"},
        ParseCase{"Version", {"--version"}, "version"},
        ParseCase{"ShortVersion", {"-V"}, "version"}, ParseCase{"Help", {"--help"}, "help"},
        ParseCase{"ShortHelp", {"-h"}, "help"},
        ParseCase{"VersionAfterAnUnknownOption", {"--bogus", "--version"}, "version"},
        ParseCase{"Unknown", {"--bogus"}, "error:--bogus"},
        ParseCase{"UnknownAfterAKnownOne", {"--user-data-folder", "x"}, "error:x"},
        ParseCase{"OptionWithAValue", {"--user-data-folder=1"}, "error:--user-data-folder=1"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, ListsEveryOptionAndTheVersion) {
    const std::string help = command_line_help();
    for (const char* text : {"--user-data-folder", "--version", "--help", "-V", "-h", "16.0.10",
                             "memories.db", "XDG_DATA_HOME"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
}

#ifndef _WIN32
struct FolderCase {
    const char* name;
    bool user_data_folder;
    bool current_holds_database;
    DataFolderEnvironment environment;
    std::string expected; // "stay", a folder, or "error"
};

std::string describe(const WorkingFolderChoice& choice) {
    if (std::holds_alternative<StayInCurrentFolder>(choice)) return "stay";
    if (const auto* move = std::get_if<MoveToFolder>(&choice)) return move->folder.string();
    return "error";
}

class WorkingFolderChoiceTest : public testing::TestWithParam<FolderCase> {};

TEST_P(WorkingFolderChoiceTest, FollowsTheOptionTheDatabaseAndTheEnvironment) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(describe(choose_working_folder(c.user_data_folder, c.current_holds_database,
                                             c.environment)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingFolderChoiceTest,
    testing::Values(
        FolderCase{"TerminalStays", false, false, {"/x/data", "/home/op"}, "stay"},
        FolderCase{"TerminalWithADatabaseStays", false, true, {"/x/data", "/home/op"}, "stay"},
        FolderCase{"MenuUsesXdgDataHome", true, false, {"/x/data", "/home/op"}, "/x/data/kovarel"},
        FolderCase{"MenuWithoutXdgUsesHome",
                   true,
                   false,
                   {std::nullopt, "/home/op"},
                   "/home/op/.local/share/kovarel"},
        FolderCase{"MenuIgnoresARelativeXdgDataHome",
                   true,
                   false,
                   {"data", "/home/op"},
                   "/home/op/.local/share/kovarel"},
        FolderCase{"MenuIgnoresAnEmptyXdgDataHome",
                   true,
                   false,
                   {"", "/home/op"},
                   "/home/op/.local/share/kovarel"},
        FolderCase{"MenuInAFolderWithADatabaseStays", true, true, {"/x/data", "/home/op"}, "stay"},
        FolderCase{
            "MenuWithoutAnyHomeIsAnError", true, false, {std::nullopt, "relative"}, "error"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });
#endif

} // namespace
} // namespace kovarel
