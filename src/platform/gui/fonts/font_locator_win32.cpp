// Windows keeps its fonts in %WINDIR%\Fonts under fixed file names.
#include <windows.h>

#include <filesystem>

#include "platform/gui/fonts/font_locator.h"

namespace kovarel {
namespace {

// `file` alone decides what locate_font finds. `family` is display text, yet cache_key includes
// it, so rewording it invalidates saved atlases.
struct FontFile {
    const char* family;
    const char* file;
};

FontFile file_of(FontRole role) {
    switch (role) {
    case FontRole::Regular:
        return {"Segoe UI", "segoeui.ttf"};
    case FontRole::Bold:
        return {"Segoe UI Bold", "segoeuib.ttf"};
    case FontRole::Mono:
        return {"Consolas", "consola.ttf"};
    case FontRole::ColorEmoji:
        return {"Segoe UI Emoji", "seguiemj.ttf"};
    case FontRole::Symbols:
        return {"Segoe UI Symbol", "seguisym.ttf"};
    }
    return {"", ""};
}

std::filesystem::path fonts_folder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // On success the length excludes the final zero; for a buffer too small it is the size needed,
    // so MAX_PATH or more means no usable path was written.
    if (length == 0 || length >= MAX_PATH) return std::filesystem::path(L"C:\\Windows\\Fonts");
    return std::filesystem::path(windows) / L"Fonts";
}

} // namespace

const char* font_family(FontRole role) {
    return file_of(role).family;
}

std::optional<std::string> locate_font(FontRole role) {
    const std::filesystem::path path = fonts_folder() / file_of(role).file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // Returned as UTF-8, which is what path_of in fonts.cpp expects when it turns the string back
    // into a path.
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace kovarel
