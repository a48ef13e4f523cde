#include "gui/scope/waterfall_history.h"

#include <fstream>
#include <string>
#include <system_error>

namespace kovarel {

namespace {

// At most `limit` bytes of the file; none when it cannot be opened or read (a directory
// included). A history file far larger than the waterfall is never read whole.
std::optional<std::vector<std::uint8_t>> read_at_most(const std::filesystem::path& path,
                                                      std::size_t limit) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(limit);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    if (file.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

} // namespace

std::vector<ScopeLineData> split_history(const std::vector<std::uint8_t>& bytes,
                                         std::size_t line_width) {
    std::vector<ScopeLineData> lines;
    if (line_width == 0) return lines;
    for (std::size_t start = 0; start + line_width <= bytes.size(); start += line_width)
        lines.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                           bytes.begin() + static_cast<std::ptrdiff_t>(start + line_width));
    return lines;
}

void load_waterfall_history(const std::filesystem::path& path, ScopeState& scope) {
    WaterfallSettings& settings = scope.settings;
    if (settings.line_width == 0 || settings.line_width > max_line_width)
        settings.line_width = default_line_width;
    if (settings.depth == 0 || settings.depth > max_waterfall_depth)
        settings.depth = default_waterfall_depth;
    reset_scope_buffers(scope);
    const auto width = static_cast<std::size_t>(settings.line_width);
    const auto depth = static_cast<std::size_t>(settings.depth);
    const std::optional<std::vector<std::uint8_t>> bytes = read_at_most(path, width * depth);
    if (!bytes) return;
    scope.history = split_history(*bytes, width);
    rebuild_waterfall(scope);
}

void save_waterfall_history(const std::filesystem::path& path, const ScopeState& scope) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::error_code error;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return;
        for (const ScopeLineData& line : scope.history) {
            file.write(reinterpret_cast<const char*>(line.data()),
                       static_cast<std::streamsize>(line.size()));
            if (!file) file.clear(); // a failed line is skipped
        }
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    // The old history stays whole until the new one is: a crash mid-save leaves one or the other.
    std::filesystem::rename(temporary, path, error);
    if (error && std::filesystem::is_regular_file(path)) {
        // A file system that will not rename over an existing file.
        std::filesystem::remove(path, error);
        std::filesystem::rename(temporary, path, error);
    }
    if (error) std::filesystem::remove(temporary, error);
}

} // namespace kovarel
