#include "gui/widgets/text_style.h"

#include "gui/app/console_actions.h"

namespace kovarel {

FontScope::FontScope(const ConsoleActions& app, FontFace face, float size) {
    if (!app.services().font) return;
    if (ImFont* chosen = app.services().font(face, size)) {
        ImGui::PushFont(chosen);
        pushed_ = true;
    }
}

FontScope::~FontScope() {
    if (pushed_) ImGui::PopFont();
}

void strong_heading(const ConsoleActions& app, const char* text, Rgb colour) {
    FontScope bold(app, FontFace::Bold, default_font_size);
    ImGui::TextColored(rgb_colour(colour), "%s", text);
}

void hint_text(const ConsoleActions& app, const char* text, Rgb colour) {
    FontScope hint(app, FontFace::Regular, 10.0f);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, rgb_colour(colour));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

} // namespace kovarel
