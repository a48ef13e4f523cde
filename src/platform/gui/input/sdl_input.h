#pragma once
// Turns SDL's input events into the input of the native window they belong to.
#include <cstdint>
#include <optional>

#include <SDL.h>

#include "platform/gui/input/input_queue.h"

namespace kovarel {

struct RoutedInput {
    std::uint32_t window_id = 0; // SDL window id the event is for
    InputEvent event;
};

// The input carried by `event`, or nothing for events that are not per-window input (window
// events other than focus and leave, user events, key repeats).
std::optional<RoutedInput> route_input(const SDL_Event& event);

// io.KeysDown index of an SDL scancode (see key_map.h), or -1 when out of range.
int key_index_of(SDL_Scancode scancode);

} // namespace kovarel
