#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "main/command_line.h"
#include "main/program.h"
#include "main/working_folder.h"
#include "platform/parent_console.h"
#include "platform/version.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const kovarel::CommandLineRequest request = kovarel::parse_command_line(arguments);
    if (std::holds_alternative<kovarel::ShowVersion>(request)) {
        kovarel::reach_the_parent_console();
        std::printf("kovarel %s\n", kovarel::version_text().c_str());
        return 0;
    }
    if (std::holds_alternative<kovarel::ShowHelp>(request)) {
        kovarel::reach_the_parent_console();
        std::fputs(kovarel::command_line_help().c_str(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<kovarel::CommandLineError>(&request)) {
        kovarel::reach_the_parent_console();
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return 2;
    }
    const auto& run = std::get<kovarel::RunConsole>(request);
    if (std::optional<std::string> error = kovarel::enter_working_folder(run.user_data_folder)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    return kovarel::run_program();
}
