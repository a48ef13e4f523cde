#include "gui/app/tutorial.h"

#include <algorithm>

#include "gui/app/console_app.h"

namespace kovarel {

std::string tutorial_address(const std::string& directory, const std::string& file_name) {
    std::string path = directory;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += file_name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A POSIX path already starts with its own slash.
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    return "file:///" + path;
}

bool ConsoleApp::open_tutorial(const std::string& file_name) {
    if (!services_.working_directory || !services_.open_in_browser) return false;
    const std::optional<std::string> directory = services_.working_directory();
    if (!directory) return false;
    return services_.open_in_browser(tutorial_address(*directory, file_name));
}

} // namespace kovarel
