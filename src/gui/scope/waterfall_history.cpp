#include "gui/scope/waterfall_history.h"

#include <fstream>
#include <optional>
#include <string>

#include "database/text_file.h"

namespace kovarel {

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
    std::string error;
    const std::optional<std::string> file = read_whole_file(path, error);
    if (!file) return;
    const std::vector<std::uint8_t> bytes(file->begin(), file->end());
    scope.history = split_history(bytes, static_cast<std::size_t>(settings.line_width));
    scope.texture_dirty = true;
}

void save_waterfall_history(const std::filesystem::path& path, const ScopeState& scope) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return;
    for (const ScopeLineData& line : scope.history) {
        file.write(reinterpret_cast<const char*>(line.data()),
                   static_cast<std::streamsize>(line.size()));
        if (!file) file.clear(); // a failed line is skipped
    }
}

} // namespace kovarel
