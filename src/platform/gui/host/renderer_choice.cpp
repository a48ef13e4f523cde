#include "platform/gui/host/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kovarel {
namespace {

// Renderer strings of GL implementations that rasterize on the CPU: Mesa's llvmpipe, softpipe
// and swrast (also behind zink or virgl-less VMs as "zink (llvmpipe ...)"), the GL 1.1 of
// Windows without a driver, Direct3D's WARP behind Mesa's d3d12, Apple's fallback.
constexpr std::array<std::string_view, 7> cpu_rasterizers{"llvmpipe",
                                                          "softpipe",
                                                          "swrast",
                                                          "software rasterizer",
                                                          "gdi generic",
                                                          "basic render",
                                                          "apple software renderer"};

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

const char* renderer_path_name(RendererPath path) {
    return path == RendererPath::gl ? "gl" : "software";
}

RendererRequest renderer_request(const char* value) {
    RendererRequest request;
    if (value == nullptr || *value == '\0') return request;
    const std::string asked = lower(value);
    if (asked == "gl" || asked == "opengl") {
        request.forced = RendererPath::gl;
    } else if (asked == "software" || asked == "cpu") {
        request.forced = RendererPath::software;
    } else {
        request.error = "KOVAREL_RENDERER=" + std::string(value) +
                        " is neither gl nor software: the renderer is chosen from the driver";
    }
    return request;
}

bool cpu_rasterizer(std::string_view gl_renderer) {
    const std::string name = lower(gl_renderer);
    return std::any_of(cpu_rasterizers.begin(), cpu_rasterizers.end(),
                       [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

std::optional<RendererPath> renderer_before_gl(const MachineHints& hints) {
    if (hints.libgl_always_software != nullptr) {
        const std::string value = lower(hints.libgl_always_software);
        if (!value.empty() && value != "0" && value != "false") return RendererPath::software;
    }
    if (hints.gpu_device == false) return RendererPath::software;
    return std::nullopt;
}

RendererPath choose_renderer(const std::optional<std::string>& gl_renderer) {
    if (!gl_renderer || gl_renderer->empty()) return RendererPath::software;
    return cpu_rasterizer(*gl_renderer) ? RendererPath::software : RendererPath::gl;
}

} // namespace kovarel
