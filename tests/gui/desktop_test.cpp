// The floating desktop driven through the headless host: placement, resize memory, the menu's
// settling frames, "Recentrer 🚨", themes, focus and raise.
#include "console_fixture.h"
#include "gui/app/first_run_layout.h"
#include "gui/shell/main_bar.h"

namespace kovarel {
namespace {

using Desktop = ConsoleFixture;

ImVec4 window_background(HeadlessHost& host, const std::string& id) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(host.window(id)->context);
    const ImVec4 colour = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    ImGui::SetCurrentContext(previous);
    return colour;
}

bool is_rgb(ImVec4 c, int r, int g, int b) {
    auto near = [](float v, int expected) { return std::abs(v * 255.0f - expected) < 0.5f; };
    return near(c.x, r) && near(c.y, g) && near(c.z, b);
}

TEST_F(Desktop, FirstRunShowsTheWorkingSetAtItsDefaultPlaces) {
    start();
    frame();
    struct Expected {
        const char* id;
        Vec2f position;
        Vec2f size;
    };
    // Left to right at the sizes the windows take, 20 points apart.
    for (const Expected& e : {Expected{"vfo_window", {100, 100}, {460, 548}},
                              Expected{"mid_window", {580, 100}, {280, 545}},
                              Expected{"right_window", {880, 100}, {316, 488}}}) {
        ASSERT_TRUE(host.visible(e.id)) << e.id;
        EXPECT_EQ(host.window(e.id)->state.outer_position, e.position) << e.id;
        EXPECT_EQ(host.window(e.id)->state.inner_size, e.size) << e.id;
    }
    EXPECT_EQ(host.window("vfo_window")->title, "🎛 Double VFO & Modes");
    for (const WindowEntry& entry : window_catalogue())
        if (entry.id != WindowId::Vfo && entry.id != WindowId::Mid && entry.id != WindowId::Right) {
            EXPECT_FALSE(host.visible(std::string(entry.name))) << entry.name;
        }
    // Asked at the size it takes (its minimum beats the catalogue's default): nothing resized.
    EXPECT_EQ(app->desktop.window(WindowId::Vfo).size, (Vec2f{460, 548}));
    frame();
    EXPECT_EQ(station.resize_lines.str().find("Resize VFO"), std::string::npos)
        << station.resize_lines.str();
}

struct ResizeCase {
    const char* name;
    WindowId window;
    Vec2f change;
    bool remembered;
};

class DesktopResize : public ConsoleFixture, public testing::WithParamInterface<ResizeCase> {};

TEST_P(DesktopResize, RemembersChangesAboveTwoPoints) {
    const ResizeCase& c = GetParam();
    station.table = {{"show_clock_window", "1"}, {"show_keyer_window", "1"}};
    start();
    frames(2);
    const std::string id(window_entry(c.window).name);
    const Vec2f before = app->desktop.window(c.window).size;
    station.resize_lines.str("");
    host.resize(id, {before.x + c.change.x, before.y + c.change.y});
    frame();
    const bool logged = !station.resize_lines.str().empty();
    EXPECT_EQ(logged, c.remembered) << station.resize_lines.str();
    EXPECT_EQ(app->desktop.window(c.window).size == before, !c.remembered);
    if (c.remembered) {
        const std::string start =
            "Resize " + std::string(window_entry(c.window).log_name) + " -> L: ";
        EXPECT_EQ(station.resize_lines.str().rfind(start, 0), 0u) << station.resize_lines.str();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopResize,
    testing::Values(ResizeCase{"ClockByOnePoint", WindowId::Clock, {1, 0}, false},
                    ResizeCase{"ClockByTwoPoints", WindowId::Clock, {0, 2}, false},
                    ResizeCase{"ClockByThreePoints", WindowId::Clock, {3, 0}, true},
                    ResizeCase{"ClockTallerByThree", WindowId::Clock, {0, 3}, true},
                    ResizeCase{"KeyerByThreePoints", WindowId::Keyer, {3, 3}, true}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// The host turns positions and sizes into whole screen coordinates: a stored 1e30 must never
// reach that conversion.
TEST_F(Desktop, AbsurdStoredGeometryIsClampedToTheScreenRange) {
    station.table = {{"vfo_window_x", "1e30"},
                     {"vfo_window_y", "-1e30"},
                     {"vfo_window_width", "1e30"},
                     {"vfo_window_height", "-1e30"}};
    start();
    frame();
    ASSERT_TRUE(host.visible("vfo_window"));
    EXPECT_EQ(host.window("vfo_window")->requested_position, (Vec2f{32000, -32000}));
    EXPECT_EQ(host.window("vfo_window")->state.inner_size, (Vec2f{32000, 548}))
        << "the height is clamped to 0, then the window's minimum applies";
}

TEST_F(Desktop, MenuFollowsItsGeometryFromTheEleventhFrame) {
    start();
    frame();
    ASSERT_TRUE(host.click(HeadlessHost::root, menu_button_label));
    frames(2); // press, release: the menu is drawn in the release frame
    ASSERT_TRUE(app->desktop.window(WindowId::Menu).shown);
    EXPECT_EQ(app->desktop.menu_frames, 1u);
    host.resize("menu_window", {300.0f, 700.0f}); // the window manager's size, early on
    frames(9);
    EXPECT_EQ(app->desktop.menu_frames, 10u);
    EXPECT_EQ(station.resize_lines.str().find("Resize Menu"), std::string::npos);
    EXPECT_EQ(app->desktop.window(WindowId::Menu).size, (Vec2f{260, 670}));
    frame();
    EXPECT_NE(station.resize_lines.str().find("Resize Menu -> L: 300.0, H: 700.0\n"),
              std::string::npos);
    EXPECT_EQ(app->desktop.window(WindowId::Menu).size, (Vec2f{300, 700}));
}

TEST_F(Desktop, MenuButtonHidesAndReopensAtTheRememberedPlace) {
    start();
    frame();
    ASSERT_TRUE(host.click(HeadlessHost::root, menu_button_label));
    frames(13);
    host.move("menu_window", {640, 320});
    frame();
    ASSERT_TRUE(host.click(HeadlessHost::root, menu_button_label));
    frames(2);
    EXPECT_FALSE(host.visible("menu_window"));
    EXPECT_EQ(app->desktop.menu_frames, 0u);
    host.window("menu_window")->state.outer_position = {0, 0};
    ASSERT_TRUE(host.click(HeadlessHost::root, menu_button_label));
    frames(2);
    ASSERT_TRUE(host.visible("menu_window"));
    ASSERT_TRUE(host.window("menu_window")->requested_position.has_value());
    EXPECT_EQ(*host.window("menu_window")->requested_position,
              app->desktop.window(WindowId::Menu).position);
}

TEST_F(Desktop, HiddenByItsFlagReopensWhereTheSystemPlacesIt) {
    start();
    frame();
    app->desktop.window(WindowId::Vfo).shown = false;
    frame();
    EXPECT_FALSE(host.visible("vfo_window"));
    app->desktop.window(WindowId::Vfo).shown = true;
    frame();
    ASSERT_TRUE(host.visible("vfo_window"));
    EXPECT_FALSE(host.window("vfo_window")->requested_position.has_value());
}

TEST_F(Desktop, CloseButtonSavesTheGeometryAndHides) {
    start();
    frame();
    host.move("vfo_window", {640, 320});
    host.press_close("vfo_window");
    frame();
    EXPECT_FALSE(app->desktop.window(WindowId::Vfo).shown);
    EXPECT_FALSE(app->desktop.window(WindowId::Vfo).placed);
    EXPECT_EQ(app->desktop.window(WindowId::Vfo).position, (Vec2f{640, 320}));
    frame();
    EXPECT_FALSE(host.visible("vfo_window"));
}

TEST_F(Desktop, ClosingTheMainWindowSavesGeometryExceptOfMinimisedWindows) {
    start();
    frame();
    host.move("vfo_window", {640, 320});
    host.set_minimized("vfo_window", true);
    host.move("mid_window", {900, 600});
    host.window(HeadlessHost::root)->state.close_requested = true;
    frame();
    app->on_exit();
    EXPECT_EQ(station.table.at("vfo_window_x"), "100");
    EXPECT_EQ(station.table.at("vfo_window_width"), "460");
    EXPECT_EQ(station.table.at("mid_window_x"), "900");
    EXPECT_EQ(station.table.at("mid_window_y"), "600");
}

TEST_F(Desktop, RecentreOpensTheWorkingSetAtDefaultsAndSaves) {
    station.table = {{"show_vfo_window", "0"},
                     {"show_mid_window", "0"},
                     {"show_right_window", "0"},
                     {"vfo_window_x", "3000"}};
    start();
    frame();
    ASSERT_FALSE(host.visible("vfo_window"));
    ASSERT_TRUE(host.click(HeadlessHost::root, recentre_button_label));
    frames(2);
    EXPECT_EQ(station.saves, 1);
    EXPECT_EQ(station.table.at("vfo_window_x"), "100");
    frame();
    for (const WindowEntry& entry : window_catalogue()) {
        const bool expected = entry.id != WindowId::Config && entry.id != WindowId::Wiki &&
                              entry.id != WindowId::Csv && entry.id != WindowId::Gains &&
                              entry.id != WindowId::StationLog && entry.id != WindowId::CwKeyer;
        const std::string id(entry.name);
        EXPECT_EQ(host.visible(id), expected) << id;
        if (expected) {
            EXPECT_EQ(host.window(id)->state.outer_position, first_run_geometry(entry.id).position)
                << id;
        }
    }
    EXPECT_TRUE(app->keyer_open);
}

// The working set and the spectrum, as the newcomer first sees them: whatever covered another
// window would hide a part of it (the VFO's frequency, once).
struct LayoutCase {
    const char* name;
    SettingsMap stored;
    bool recentre;
};

class DesktopFirstRunLayout : public ConsoleFixture,
                              public testing::WithParamInterface<LayoutCase> {};

TEST_P(DesktopFirstRunLayout, WorkingSetAndSpectrumDoNotOverlap) {
    station.table = GetParam().stored;
    start();
    frame();
    if (GetParam().recentre) {
        ASSERT_TRUE(host.click(HeadlessHost::root, recentre_button_label));
        frames(3);
    }
    struct Frame {
        std::string id;
        float left, top, right, bottom;
    };
    std::vector<Frame> frames_on_screen;
    for (const char* id : {"vfo_window", "mid_window", "right_window", "scope_window"}) {
        ASSERT_TRUE(host.visible(id)) << id;
        const Vec2f at = host.window(id)->state.outer_position;
        const Vec2f size = host.window(id)->state.inner_size;
        frames_on_screen.push_back(
            {id, at.x, at.y, at.x + size.x, at.y + size.y + title_bar_allowance});
    }
    EXPECT_EQ(host.window("vfo_window")->state.outer_position, (Vec2f{100, 100}));
    for (std::size_t i = 0; i < frames_on_screen.size(); ++i)
        for (std::size_t j = i + 1; j < frames_on_screen.size(); ++j) {
            const Frame& a = frames_on_screen[i];
            const Frame& b = frames_on_screen[j];
            const bool overlap =
                a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            EXPECT_FALSE(overlap) << a.id << " (" << a.left << "," << a.top << " to " << a.right
                                  << "," << a.bottom << ") covers " << b.id << " (" << b.left << ","
                                  << b.top << " to " << b.right << "," << b.bottom << ")";
        }
    // The row fits a 1600-point-wide screen.
    for (const Frame& f : frames_on_screen)
        EXPECT_LE(f.right, 1600.0f) << f.id;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DesktopFirstRunLayout,
    testing::Values(LayoutCase{"FirstRunWithTheSpectrumShown", {{"scope_show_window", "1"}}, false},
                    LayoutCase{"RecentreAfterWindowsWereMoved",
                               {{"vfo_window_x", "700"},
                                {"mid_window_x", "100"},
                                {"mid_window_width", "900"},
                                {"scope_window_y", "120"},
                                {"scope_window_height", "800"}},
                               true}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(Desktop, StoredGeometryIsKeptOverTheFirstRunLayout) {
    station.table = {
        {"mid_window_x", "150"}, {"mid_window_y", "700"}, {"scope_window_width", "900"}};
    start();
    frame();
    EXPECT_EQ(app->desktop.window(WindowId::Mid).position, (Vec2f{150, 700}));
    EXPECT_EQ(app->desktop.window(WindowId::Vfo).position, (Vec2f{100, 100}));
    EXPECT_EQ(app->desktop.window(WindowId::Scope).size.x, 900.0f);
}

TEST_F(Desktop, ThemeSwitchReachesEveryWindowInTheNextFrame) {
    start();
    frame();
    EXPECT_TRUE(is_rgb(window_background(host, "vfo_window"), 12, 12, 14));
    app->desktop.theme = Theme::Light;
    frame();
    for (const char* id : {"vfo_window", "mid_window", "right_window"})
        EXPECT_TRUE(is_rgb(window_background(host, id), 255, 255, 255)) << id;
    app->desktop.theme = Theme::Colorful;
    frame();
    EXPECT_TRUE(is_rgb(window_background(host, HeadlessHost::root), 10, 16, 24));
}

TEST_F(Desktop, FocusOnTheBarRaisesEveryShownWindowOnce) {
    start();
    frame();
    host.give_focus("vfo_window");
    frame();
    EXPECT_EQ(app->desktop.focused_name, "vfo_window");
    host.focus_requests.clear();
    host.give_focus(HeadlessHost::root);
    frame();
    EXPECT_EQ(host.focus_requests,
              (std::vector<std::string>{"vfo_window", "mid_window", "right_window", "root"}));
    host.focus_requests.clear();
    frame();
    EXPECT_TRUE(host.focus_requests.empty());
}

TEST_F(Desktop, CallLauncherFollowsItsOpenFlag) {
    station.table = {{"show_keyer_window", "1"}};
    start();
    frame();
    EXPECT_TRUE(app->keyer_open);
    EXPECT_TRUE(host.visible("keyer_window"));
    host.press_close("keyer_window");
    frame();
    EXPECT_FALSE(app->keyer_open);
    frame();
    EXPECT_FALSE(host.visible("keyer_window"));
    app->keyer_open = true;
    frame();
    EXPECT_TRUE(host.visible("keyer_window"));
}

} // namespace
} // namespace kovarel
