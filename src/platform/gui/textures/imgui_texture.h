#pragma once
// A host texture as ImGui draws it (ImGui::Image): the handle's value is the renderer's id.
#include <imgui.h>

#include "platform/gui/viewport_host.h"

namespace kovarel {

inline ImTextureID imgui_texture(TextureHandle texture) {
    return reinterpret_cast<ImTextureID>(texture.value);
}

} // namespace kovarel
