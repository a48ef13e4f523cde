#include "platform/gui/input/sdl_input.h"

#include <imgui.h>

#include "platform/gui/input/key_map.h"

namespace kovarel {
namespace {

struct NamedKey {
    SDL_Scancode scancode;
    int key;
};

constexpr NamedKey named_keys[] = {
    {SDL_SCANCODE_TAB, ImGuiKey_Tab},
    {SDL_SCANCODE_LEFT, ImGuiKey_LeftArrow},
    {SDL_SCANCODE_RIGHT, ImGuiKey_RightArrow},
    {SDL_SCANCODE_UP, ImGuiKey_UpArrow},
    {SDL_SCANCODE_DOWN, ImGuiKey_DownArrow},
    {SDL_SCANCODE_PAGEUP, ImGuiKey_PageUp},
    {SDL_SCANCODE_PAGEDOWN, ImGuiKey_PageDown},
    {SDL_SCANCODE_HOME, ImGuiKey_Home},
    {SDL_SCANCODE_END, ImGuiKey_End},
    {SDL_SCANCODE_INSERT, ImGuiKey_Insert},
    {SDL_SCANCODE_DELETE, ImGuiKey_Delete},
    {SDL_SCANCODE_BACKSPACE, ImGuiKey_Backspace},
    {SDL_SCANCODE_SPACE, ImGuiKey_Space},
    {SDL_SCANCODE_RETURN, ImGuiKey_Enter},
    {SDL_SCANCODE_ESCAPE, ImGuiKey_Escape},
    {SDL_SCANCODE_KP_ENTER, ImGuiKey_KeyPadEnter},
    {SDL_SCANCODE_A, ImGuiKey_A},
    {SDL_SCANCODE_C, ImGuiKey_C},
    {SDL_SCANCODE_V, ImGuiKey_V},
    {SDL_SCANCODE_X, ImGuiKey_X},
    {SDL_SCANCODE_Y, ImGuiKey_Y},
    {SDL_SCANCODE_Z, ImGuiKey_Z},
};

KeyModifiers modifiers_of(Uint16 mod) {
    return KeyModifiers{(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0,
                        (mod & KMOD_GUI) != 0};
}

int mouse_button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

} // namespace

int key_index_of(SDL_Scancode scancode) {
    for (const NamedKey& named : named_keys) {
        if (named.scancode == scancode) return named.key;
    }
    const int index = other_keys_base + static_cast<int>(scancode);
    return index < key_index_count ? index : -1;
}

std::optional<RoutedInput> route_input(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return RoutedInput{event.motion.windowID, MouseMoved{{static_cast<float>(event.motion.x),
                                                              static_cast<float>(event.motion.y)}}};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = mouse_button_of(event.button.button);
        if (button < 0) return std::nullopt;
        return RoutedInput{event.button.windowID,
                           MouseButtonChanged{button, event.type == SDL_MOUSEBUTTONDOWN}};
    }
    case SDL_MOUSEWHEEL: {
        float horizontal = static_cast<float>(event.wheel.x);
        float vertical = static_cast<float>(event.wheel.y);
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            horizontal = -horizontal;
            vertical = -vertical;
        }
        return RoutedInput{event.wheel.windowID, WheelTurned{horizontal, vertical}};
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat != 0) return std::nullopt;
        const int key = key_index_of(event.key.keysym.scancode);
        if (key < 0) return std::nullopt;
        return RoutedInput{event.key.windowID, KeyChanged{key, event.type == SDL_KEYDOWN,
                                                          modifiers_of(event.key.keysym.mod)}};
    }
    case SDL_TEXTINPUT:
        return RoutedInput{event.text.windowID, TextEntered{event.text.text}};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return RoutedInput{event.window.windowID, FocusChanged{true}};
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return RoutedInput{event.window.windowID, FocusChanged{false}};
        case SDL_WINDOWEVENT_LEAVE:
            return RoutedInput{event.window.windowID, MouseLeft{}};
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace kovarel
