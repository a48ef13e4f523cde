#include "platform/gui/host/clipboard.h"

#include <string>

#include <SDL.h>
#include <imgui.h>

namespace kovarel {
namespace {

// ImGui keeps the returned pointer until the next call; one text for the whole process.
std::string& clipboard_copy() {
    static std::string text;
    return text;
}

const char* get_clipboard_text(void*) {
    char* text = SDL_GetClipboardText();
    clipboard_copy() = text != nullptr ? text : "";
    SDL_free(text);
    return clipboard_copy().c_str();
}

void set_clipboard_text(void*, const char* text) {
    SDL_SetClipboardText(text);
}

} // namespace

void install_clipboard(ImGuiIO& io) {
    io.GetClipboardTextFn = get_clipboard_text;
    io.SetClipboardTextFn = set_clipboard_text;
    io.ClipboardUserData = nullptr;
}

} // namespace kovarel
