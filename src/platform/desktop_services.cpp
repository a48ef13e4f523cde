#include "platform/desktop_services.h"

#include <SDL.h>

namespace kovarel {

bool ask_yes_no(const std::string& caption, const std::string& text) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Non"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Oui"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, caption.c_str(), text.c_str(),
                                 SDL_arraysize(buttons),     buttons, nullptr};
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return false;
    return chosen == 1;
}

// SDL hands the address to ShellExecute on Windows and to xdg-open (fork + exec, one argument)
// elsewhere.
bool open_in_browser(const std::string& address) {
    return SDL_OpenURL(address.c_str()) == 0;
}

} // namespace kovarel
