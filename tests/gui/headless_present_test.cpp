// Which windows the host draws and swaps: only those whose picture changed, and always those
// whose picture on screen was lost (exposed, resized, shown again, restored) or whose texture
// was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/gui/textures/imgui_texture.h"

namespace kovarel {
namespace {

using Ids = std::vector<std::string>;

// Two floating windows, "a" and "b", beside the main window; "a" shows `image` when it is set.
struct Scene {
    std::string a_text = "alpha";
    std::string b_text = "beta";
    TextureHandle image;
    bool show_b = true;
    std::optional<OpaqueColour> a_background;
};

void fill_window(const char* name, const std::string& text, TextureHandle image) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(text.c_str());
    if (image) ImGui::Image(imgui_texture(image), ImVec2(40.0f, 20.0f));
    ImGui::End();
}

void draw(HeadlessHost& host, const Scene& scene) {
    host.frame([&] {
        fill_window("##bar", "bar", {});
        host.show_viewport(ViewportRequest{"a", "A", {}, {}, {}, scene.a_background},
                           [&] { fill_window("##a", scene.a_text, scene.image); });
        if (scene.show_b) {
            host.show_viewport(ViewportRequest{"b", "B", {}, {}, {}, {}},
                               [&] { fill_window("##b", scene.b_text, {}); });
        }
    });
}

class Presenting : public testing::Test {
  public:
    void SetUp() override {
        image = host.create_texture(4, 2).texture;
        unused = host.create_texture(4, 2).texture;
        scene.image = image;
        draw(host, scene);
        first = host.presented();
        for (int i = 0; i < 4; ++i)
            draw(host, scene);
    }
    void write(TextureHandle texture) {
        const std::vector<std::uint8_t> row(4 * 4, 200);
        ASSERT_EQ(host.update_texture(texture, PixelArea{0, 1, 4, 1, row}), std::nullopt);
    }

    HeadlessHost host;
    Scene scene;
    TextureHandle image;
    TextureHandle unused;
    Ids first;
};

TEST_F(Presenting, FirstFrameDrawsEveryWindowAndIdenticalFramesDrawNone) {
    EXPECT_EQ(first, (Ids{"a", "b", HeadlessHost::root}));
    for (int i = 0; i < 3; ++i) {
        draw(host, scene);
        EXPECT_EQ(host.presented(), Ids{}) << "frame " << i;
    }
}

struct ChangeCase {
    const char* name;
    std::function<void(Presenting&)> change;
    Ids presented;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class PresentingAfter : public Presenting, public testing::WithParamInterface<ChangeCase> {};

TEST_P(PresentingAfter, OnlyTheWindowsConcernedAreDrawn) {
    draw(host, scene);
    ASSERT_EQ(host.presented(), Ids{});
    GetParam().change(*this);
    draw(host, scene);
    EXPECT_EQ(host.presented(), GetParam().presented);
    draw(host, scene);
    EXPECT_EQ(host.presented(), Ids{}) << "the frame after";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PresentingAfter,
    testing::Values(
        ChangeCase{"TextOfB", [](Presenting& p) { p.scene.b_text = "gamma"; }, {"b"}},
        ChangeCase{"ExposeA", [](Presenting& p) { p.host.expose("a"); }, {"a"}},
        ChangeCase{"ExposeRoot",
                   [](Presenting& p) { p.host.expose(HeadlessHost::root); },
                   {HeadlessHost::root}},
        ChangeCase{"ResizeBToItsOwnSize",
                   [](Presenting& p) { p.host.resize("b", p.host.window("b")->state.inner_size); },
                   {"b"}},
        ChangeCase{"ResizeA",
                   [](Presenting& p) {
                       p.host.resize("a", {420.0f, 310.0f});
                   },
                   {"a"}},
        ChangeCase{"RestoreB",
                   [](Presenting& p) {
                       p.host.set_minimized("b", true);
                       draw(p.host, p.scene);
                       EXPECT_EQ(p.host.presented(), Ids{}) << "while minimised";
                       p.host.set_minimized("b", false);
                   },
                   {"b"}},
        ChangeCase{"ShowBAgain",
                   [](Presenting& p) {
                       p.scene.show_b = false;
                       draw(p.host, p.scene);
                       EXPECT_EQ(p.host.presented(), Ids{}) << "while hidden";
                       p.scene.show_b = true;
                   },
                   {"b"}},
        ChangeCase{"BackgroundOfA",
                   [](Presenting& p) {
                       p.scene.a_background = OpaqueColour{240, 240, 240};
                   },
                   {"a"}},
        ChangeCase{"WriteTheTextureADraws", [](Presenting& p) { p.write(p.image); }, {"a"}},
        ChangeCase{"WriteATextureNobodyDraws", [](Presenting& p) { p.write(p.unused); }, {}},
        ChangeCase{"ResizeTheTextureADraws",
                   [](Presenting& p) {
                       p.host.destroy_texture(p.image);
                       p.image = p.host.create_texture(8, 2).texture;
                       p.scene.image = p.image;
                   },
                   {"a"}}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// The console itself: a link report that brings the transceiver on changes the main bar (the
// power button) and the VFO window's transmit button ("RX VEILLE" becomes "RX ACTIF"): those two
// windows are drawn, the others not. An S meter reading of 0, as shown before, changes nothing
// in the reception window.
class ConsolePresenting : public ConsoleFixture {};

TEST_F(ConsolePresenting, ReportBringingTheTransceiverOnDrawsOnlyTheWindowsItChanges) {
    start();
    auto commands = MessageQueue<LinkCommand>::create();
    auto events = MessageQueue<LinkEvent>::create();
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    frames(6);
    ASSERT_GE(host.shown().size(), 2u) << "floating windows to leave alone";
    frame();
    ASSERT_EQ(host.presented(), Ids{});

    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    frame();
    ASSERT_TRUE(app->connection.transceiver_on);
    EXPECT_EQ(host.presented(), (Ids{HeadlessHost::root, "vfo_window"}));
    ASSERT_TRUE(host.visible("mid_window")) << "shown, and left alone";
    frame();
    EXPECT_EQ(host.presented(), Ids{});
    // A report that changes nothing shown draws nothing.
    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    frame();
    EXPECT_EQ(host.presented(), Ids{});
}

// A frame brought by the worker's reports alone builds only the windows that show what the
// reports changed; the others keep their pictures and stay on screen. Any other frame builds
// every window shown.
struct ReportReach {
    const char* name;
    std::function<std::vector<LinkEvent>(const ConsoleShell&)> reports;
    bool reports_only; // brought by the reports alone
    Ids built;
};

class ReportFrames : public ConsoleFixture, public testing::WithParamInterface<ReportReach> {};

TEST_P(ReportFrames, BuildOnlyTheWindowsTheReportsFeed) {
    using namespace std::chrono_literals;
    start();
    app->desktop.window(WindowId::Scope).shown = true;
    auto commands = MessageQueue<LinkCommand>::create();
    auto events = MessageQueue<LinkEvent>::create();
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    frames(6);
    // The worker takes the state pushed on coming on line; past its hold-off, reports count.
    while (commands.receiver.try_receive()) {
    }
    frame();
    clock->advance(2s);
    frames(2);
    ASSERT_TRUE(app->connection.transceiver_on);
    const Ids all{"mid_window", "right_window", "scope_window", "vfo_window"};
    ASSERT_EQ(host.built(), all);

    for (LinkEvent& report : GetParam().reports(*app))
        ASSERT_TRUE(events.sender.send(std::move(report)));
    if (GetParam().reports_only)
        host.report_frame(*app);
    else
        frame();
    EXPECT_EQ(host.built(), GetParam().built);
    for (const std::string& id : all)
        EXPECT_TRUE(host.visible(id)) << id << " stays on screen";
    frame();
    EXPECT_EQ(host.built(), all) << "the next frame of another cause builds them all";
}

// The clock ticks whatever brings frames: while it is shown, each frame it is drawn in asks for
// one at the next second, as the frames of the link's reports leave it alone.
TEST_F(ConsolePresenting, ShownClockAsksForAFrameAtTheNextSecond) {
    start();
    app->desktop.window(WindowId::Clock).shown = true;
    frames(2);
    ASSERT_TRUE(host.visible("clock_window"));
    host.redraws_after.clear();
    frame();
    ASSERT_FALSE(host.redraws_after.empty());
    const auto soonest = *std::min_element(host.redraws_after.begin(), host.redraws_after.end());
    EXPECT_GT(soonest.count(), 0);
    EXPECT_LE(soonest.count(), 1005);
    app->desktop.window(WindowId::Clock).shown = false;
    frame();
    host.redraws_after.clear();
    frame();
    EXPECT_TRUE(host.redraws_after.empty()) << "hidden, it asks for nothing";
}

const Ids every_window{"mid_window", "right_window", "scope_window", "vfo_window"};

INSTANTIATE_TEST_SUITE_P(
    ConsolePresenting, ReportFrames,
    testing::Values(
        ReportReach{"MovingMeter",
                    [](const ConsoleShell&) {
                        return std::vector<LinkEvent>{ev::Meter{0x02, 90}};
                    },
                    true,
                    {"mid_window"}},
        ReportReach{"MeterAsItWas",
                    [](const ConsoleShell&) {
                        return std::vector<LinkEvent>{ev::Meter{0x02, 0}};
                    },
                    true,
                    {}},
        ReportReach{"Sweep",
                    [](const ConsoleShell&) {
                        return std::vector<LinkEvent>{
                            ev::ScopeLine{std::vector<std::uint8_t>(475, 40)}};
                    },
                    true,
                    {"scope_window"}},
        ReportReach{"SweepAndMovingMeter",
                    [](const ConsoleShell&) {
                        return std::vector<LinkEvent>{
                            ev::ScopeLine{std::vector<std::uint8_t>(475, 40)}, ev::Meter{0x02, 90}};
                    },
                    true,
                    {"mid_window", "scope_window"}},
        ReportReach{"PollAnsweredAsShown",
                    [](const ConsoleShell& app) {
                        return std::vector<LinkEvent>{ev::Frequency{app.radio.frequency_hz}};
                    },
                    true,
                    {}},
        ReportReach{"NewFrequency",
                    [](const ConsoleShell& app) {
                        return std::vector<LinkEvent>{ev::Frequency{app.radio.frequency_hz + 500}};
                    },
                    true, every_window},
        ReportReach{"MovingMeterWithInput",
                    [](const ConsoleShell&) {
                        return std::vector<LinkEvent>{ev::Meter{0x02, 90}};
                    },
                    false, every_window}),
    [](const testing::TestParamInfo<ReportReach>& info) { return info.param.name; });

} // namespace
} // namespace kovarel
