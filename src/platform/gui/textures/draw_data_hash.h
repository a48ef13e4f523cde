#pragma once
// A fingerprint of what a window's ImGui draw data puts on screen, to tell a frame that changed
// nothing from one that must be drawn.
#include <cstdint>
#include <functional>

#include <imgui.h>

namespace kovarel {

// Folds in the display position, size and framebuffer scale, then every command list: its
// vertices, its indices and each command's clip rectangle, texture, element range and callback.
// A texture is counted with its `texture_version`, so a texture written in place changes the
// fingerprint of exactly the windows that draw it.
std::uint64_t
draw_data_fingerprint(const ImDrawData& data,
                      const std::function<std::uint64_t(ImTextureID)>& texture_version);

} // namespace kovarel
