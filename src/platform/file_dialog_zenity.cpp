// Linux: zenity's file selection, run as a child process. Without zenity the dialog counts as
// cancelled.
#include "platform/file_dialog.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace kovarel {

std::optional<std::string> choose_file_to_open(const std::string& filter_name,
                                               const std::string& extension) {
    const std::string filter = "--file-filter=" + filter_name + " | *." + extension;
    std::vector<std::string> arguments{"zenity", "--file-selection", filter};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipe_ends[2];
    // Close-on-exec: a browser started meanwhile by another thread must not keep the write end,
    // or this read would wait for the browser to exit. The child's dup2 copy stays open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "zenity", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        return std::nullopt;
    }

    std::string output;
    char chunk[512];
    for (;;) {
        const ssize_t got = ::read(pipe_ends[0], chunk, sizeof chunk);
        if (got > 0) {
            output.append(chunk, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // zenity answers 0 with the path on a line; cancel, a closed dialog or a missing program
    // (the child's exit 127) are anything else.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    if (output.empty()) return std::nullopt;
    return output;
}

} // namespace kovarel
