#include "gui/scope/waterfall_history.h"

#include <string>
#include <system_error>

#include "database/text_file.h"

namespace kovarel {

namespace {

// At most `limit` bytes of the file; none when it is not a regular file (a directory, or a
// FIFO, whose opening would block the start) or cannot be read. A history file far larger than
// the waterfall is never read whole.
std::optional<std::vector<std::uint8_t>> read_at_most(const std::filesystem::path& path,
                                                      std::size_t limit) {
    std::string error;
    const std::optional<std::string> text = read_file_start(path, error, limit);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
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
    std::string bytes;
    for (const ScopeLineData& line : scope.history)
        bytes.append(reinterpret_cast<const char*>(line.data()), line.size());
    // The old history stays whole until the new one is on the disk: a crash or a power cut
    // mid-save leaves one or the other. Anything but a regular file at the path is left alone.
    // Ignorable: saved at exit, with no window left to say it; the history is a picture of the
    // last minutes, and a failed save leaves the previous one.
    (void)replace_file_durably(path, bytes);
}

} // namespace kovarel
