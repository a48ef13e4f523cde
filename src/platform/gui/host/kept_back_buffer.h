#pragma once
// Whether the driver keeps a window's back buffer as it was drawn across a swap. Mesa's software
// rasterizers swap by copying the back buffer to the window, so it still holds the last picture
// and a frame may be drawn only where it changed; drivers that flip buffers leave it undefined,
// and there every frame is drawn whole (a GPU barely notices).
#include <SDL.h>

namespace kovarel {

// Checked on `window` with the GL context current: the back buffer is cleared to the window
// colour, swapped, one corner pixel is cleared to another colour and swapped, and a pixel away
// from the corner must still hold the first colour. Only Mesa's software renderers are trusted,
// and only when they pass.
bool back_buffer_kept(SDL_Window* window, const float clear_colour[4]);

} // namespace kovarel
