#pragma once
// The one GL texture holding the font atlas, shared by every window's ImGui context.
struct ImFontAtlas;

namespace kovarel {

// Uploads the atlas pixels (building the atlas if needed) into a new texture, points the atlas
// at it and frees the CPU copy of the pixels. A GL context must be current. Returns 0 on failure.
unsigned int upload_font_texture(ImFontAtlas& atlas);

void delete_font_texture(unsigned int texture);

} // namespace kovarel
