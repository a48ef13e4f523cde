#pragma once
// Text helpers shared by the windows' contents: fonts by face and size, strong headings.
#include <imgui.h>

#include "gui/app/theme_palette.h"
#include "platform/gui/fonts/fonts.h"

namespace kovarel {

class ConsoleActions;

inline ImVec4 rgb_colour(Rgb c, int alpha = 255) {
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha / 255.0f);
}

// Uses the program's font of `face` near `size` until the scope ends (the current font when the
// program has none, as in tests).
class FontScope {
  public:
    FontScope(const ConsoleActions& app, FontFace face, float size);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

  private:
    bool pushed_ = false;
};

// A section heading: bold text at the standard size in `colour`.
void strong_heading(const ConsoleActions& app, const char* text, Rgb colour);

// A field's hint: regular 10-point text in `colour`, wrapped at the window's edge so that a
// narrow window shows it whole on more lines.
void hint_text(const ConsoleActions& app, const char* text, Rgb colour);

} // namespace kovarel
