#pragma once
// A texture kept at the size its picture needs: made on first use, made again at a new size,
// and not asked for again at a size the renderer refused.
#include "platform/gui/viewport_host.h"

namespace kovarel {

enum class TextureFit {
    kept,    // the texture already had the size: its pixels are still there
    made,    // a new texture, zeroed: every pixel must go up
    refused, // the renderer refused this size; `error` says why
};

// `texture` has the fields handle, width, height and error (an optional text).
template <class Texture>
TextureFit fit_texture(Texture& texture, ViewportHost& host, int width, int height) {
    if (texture.width == width && texture.height == height) {
        if (texture.handle) return TextureFit::kept;
        if (texture.error) return TextureFit::refused;
    }
    if (texture.handle) host.destroy_texture(texture.handle);
    const TextureCreation created = host.create_texture(width, height);
    texture.handle = created.texture;
    texture.width = width;
    texture.height = height;
    texture.error.reset();
    if (!created.texture) {
        texture.error = created.error;
        return TextureFit::refused;
    }
    return TextureFit::made;
}

} // namespace kovarel
