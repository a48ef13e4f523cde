// The configuration window at its first opening, at its default size: the whole form shows
// without scrolling and without a cut line, in every theme and with both the test's stand-in
// font and the console's own fonts, for the USB and the network link, whether the form is
// open or locked by a live link (its notice line added), and with the cluster's error line shown.
// The main menu likewise shows every entry, theme and guide at its default size.
#include <algorithm>
#include <ostream>
#include <string>

#include "console_fixture.h"
#include "gui/app/theme.h"
#include "gui/app/window_catalogue.h"
#include "platform/gui/fonts/fonts.h"

namespace kovarel {
namespace {

constexpr const char* config = "config_window";

enum class Fonts { StandIn, Console };

struct FitCase {
    Theme theme;
    Fonts fonts;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << theme_settings_name(c.theme)
         << (c.fonts == Fonts::Console ? ", console's fonts" : ", stand-in font");
}

class ConfigWindowFit : public ConsoleFixture, public testing::WithParamInterface<FitCase> {
  protected:
    void start_with_fonts() {
        auto services = station.services(clock);
        if (GetParam().fonts == Fonts::Console) {
            FontAtlasBuild built;
            host.rebuild_fonts([&built](ImFontAtlas& atlas) { built = build_font_atlas(atlas); });
            ASSERT_TRUE(built) << "the console's fonts are needed: " << built.error;
            services.font = [](FontFace face, float size) { return font(face, size); };
        }
        app = std::make_unique<ConsoleShell>(std::move(services));
        app->desktop.theme = GetParam().theme;
    }

    // How much more room the named panel of a window needs to show everything (0 or less: it
    // fits). A child window's name is its parent's path, so the panel is found by its ending.
    ImVec2 overflow(const char* window = config, const char* panel_id = "##window_panel") {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGuiContext* context = host.window(window)->context;
        const ImGuiWindow* panel = nullptr;
        for (const ImGuiWindow* candidate : context->Windows) {
            const std::string name(candidate->Name);
            if (name.find(panel_id) != std::string::npos) panel = candidate;
        }
        ImGui::SetCurrentContext(previous);
        if (!panel) {
            ADD_FAILURE() << "no panel " << panel_id << " in " << window;
            return {};
        }
        const ImVec2 needed(panel->ContentSize.x + 2.0f * panel->WindowPadding.x,
                            panel->ContentSize.y + 2.0f * panel->WindowPadding.y);
        EXPECT_EQ(panel->ScrollMax.y, std::max(needed.y - panel->Size.y, 0.0f));
        return {needed.x - panel->Size.x, needed.y - panel->Size.y};
    }
};

TEST_P(ConfigWindowFit, WholeFormShowsAtTheDefaultSize) {
    start_with_fonts();
    ASSERT_TRUE(app);
    app->cluster.state.error = "Connexion refusée par le serveur";
    app->desktop.window(WindowId::Config).shown = true;
    frames(3);
    const Vec2f opened = host.window(config)->state.inner_size;
    EXPECT_EQ(opened.x, window_entry(WindowId::Config).default_size.x);
    EXPECT_EQ(opened.y, window_entry(WindowId::Config).default_size.y);
    // The USB form, then the network one (an IC-705's), each open and then locked.
    for (const LinkKind kind : {LinkKind::Usb, LinkKind::Network}) {
        const char* form = kind == LinkKind::Usb ? "the USB form" : "the network form";
        app->choose_model(kind == LinkKind::Usb ? 0 : 1);
        app->link.link_kind = kind;
        frames(3);
        const ImVec2 open_form = overflow();
        EXPECT_LE(open_form.y, 0.0f) << form << ", open";
        EXPECT_LE(open_form.x, 0.0f) << form << ", open";

        const HeldLink link = attach_held_link(*app);
        frames(3);
        ASSERT_TRUE(app->connection.link_up);
        const ImVec2 locked_form = overflow();
        EXPECT_LE(locked_form.y, 0.0f) << form << ", locked by the link";
        EXPECT_LE(locked_form.x, 0.0f) << form << ", locked by the link";
        app->disconnect();
    }
}

TEST_P(ConfigWindowFit, WholeMenuShowsAtTheDefaultSize) {
    start_with_fonts();
    ASSERT_TRUE(app);
    app->desktop.window(WindowId::Menu).shown = true;
    frames(3);
    const Vec2f opened = host.window("menu_window")->state.inner_size;
    EXPECT_EQ(opened.x, window_entry(WindowId::Menu).default_size.x);
    EXPECT_EQ(opened.y, window_entry(WindowId::Menu).default_size.y);
    const ImVec2 menu = overflow("menu_window", "##menu_scroll");
    EXPECT_LE(menu.y, 0.0f) << "the menu scrolls at its default size";
    EXPECT_LE(menu.x, 0.0f) << "the menu is cut at its default size";
}

std::vector<FitCase> every_theme_and_font() {
    std::vector<FitCase> cases;
    for (Theme theme : all_themes)
        for (Fonts fonts : {Fonts::StandIn, Fonts::Console})
            cases.push_back({theme, fonts});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryThemeAndFont, ConfigWindowFit,
                         testing::ValuesIn(every_theme_and_font()),
                         [](const testing::TestParamInfo<FitCase>& info) {
                             return std::string(theme_settings_name(info.param.theme)) +
                                    (info.param.fonts == Fonts::Console ? "ConsoleFonts"
                                                                        : "StandInFont");
                         });

} // namespace
} // namespace kovarel
