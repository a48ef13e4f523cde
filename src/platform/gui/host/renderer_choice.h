#pragma once
// Which renderer draws the windows. A real GPU draws with OpenGL. Where GL is only Mesa's (or
// Windows') CPU rasterizer, or missing, SDL's software renderer draws instead: it rasterizes
// ImGui's triangles straight into the window's pixels with no shader compiler behind it, costs
// less CPU and leaves LLVM's pages out of the process. KOVAREL_RENDERER=gl|software forces either.
#include <optional>
#include <string>
#include <string_view>

namespace kovarel {

enum class RendererPath { gl, software };

const char* renderer_path_name(RendererPath path);

// What the environment variable asks for: a path, or none to choose from the driver (the
// variable unset or empty). An unknown value is reported and the choice is made from the driver.
struct RendererRequest {
    std::optional<RendererPath> forced;
    std::string error;
};
RendererRequest renderer_request(const char* value);

// Whether GL's renderer string names a rasterizer that runs on the CPU.
bool cpu_rasterizer(std::string_view gl_renderer);

// What the machine tells before any GL driver is loaded. Loading Mesa's llvmpipe only to read
// its name costs half a second of start-up and 30 MiB that stay mapped, so where the answer
// is known without it the GL context is never made: GL's software rasterizer asked for
// (LIBGL_ALWAYS_SOFTWARE), or no GPU device at all (no node in Linux's /dev/dri; unknown
// elsewhere).
struct MachineHints {
    const char* libgl_always_software = nullptr; // the variable's value, null when unset
    std::optional<bool> gpu_device;
};
std::optional<RendererPath> renderer_before_gl(const MachineHints& hints);

// The path for a machine whose GL renderer string is `gl_renderer`, none when no GL context
// could be made.
RendererPath choose_renderer(const std::optional<std::string>& gl_renderer);

} // namespace kovarel
