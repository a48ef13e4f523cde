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

// Covers the window's whole display with one undecorated ImGui window, so the draw data depends on
// little more than the text, the image and the size. An empty handle draws no image.
void fill_window(const char* name, const std::string& text, TextureHandle image) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(text.c_str());
    if (image) ImGui::Image(imgui_texture(image), ImVec2(40.0f, 20.0f));
    ImGui::End();
}

// Runs one host frame with the scene as the main window's content. The requests leave position,
// size and minimum empty, so the host's defaults apply and a test's resize is not overridden.
// Leaving out "b" is how it gets hidden.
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

// Base for tests on the host alone, without a console. Its members are public so that the change
// functions in the table below can reach the host, the scene and the textures.
class Presenting : public testing::Test {
  public:
    void SetUp() override {
        image = host.create_texture(4, 2).texture;
        // The same size as the other texture but not drawn by the scene, to show that a write
        // matters only to windows using the texture.
        unused = host.create_texture(4, 2).texture;
        scene.image = image;
        draw(host, scene);
        // Taken right after the first frame, since each later frame replaces what presented()
        // returns.
        first = host.presented();
        // Extra frames let ImGui's own state settle before a test expects identical pictures.
        for (int i = 0; i < 4; ++i)
            draw(host, scene);
    }
    // Writes the second row of a 4 by 2 texture: 4 pixels of 4 bytes, all 200. A failed ASSERT
    // here leaves only this helper, not the calling test.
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
    // Ids come in map order, so "root" follows "a" and "b".
    EXPECT_EQ(first, (Ids{"a", "b", HeadlessHost::root}));
    for (int i = 0; i < 3; ++i) {
        draw(host, scene);
        EXPECT_EQ(host.presented(), Ids{}) << "frame " << i;
    }
}

// One row of the table: a change made between two frames, and the windows that the next frame must
// present because of it.
struct ChangeCase {
    const char* name;
    std::function<void(Presenting&)> change;
    Ids presented;
};

// GoogleTest finds this by name and prints the case's name on failure instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// Adding the parameter interface to the fixture, rather than starting a new one, lets each change
// take a plain Presenting&.
class PresentingAfter : public Presenting, public testing::WithParamInterface<ChangeCase> {};

// The quiet frame before shows that the change alone causes the drawing; the quiet frame after
// shows that one present is enough to settle it.
TEST_P(PresentingAfter, OnlyTheWindowsConcernedAreDrawn) {
    draw(host, scene);
    ASSERT_EQ(host.presented(), Ids{});
    // A change may run frames of its own, as the minimise and hide cases do, so the frame below is
    // not necessarily the first after it.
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
                       // Differs from the default 400 by 300 and, with no minimum set, is taken as
                       // it is.
                       p.host.resize("a", {420.0f, 310.0f});
                   },
                   {"a"}},
        ChangeCase{"RestoreB",
                   [](Presenting& p) {
                       // The window is still built while minimised, yet not presented. Its content
                       // is the same on return, so only the invalidation in set_minimized can make
                       // it drawn.
                       p.host.set_minimized("b", true);
                       draw(p.host, p.scene);
                       EXPECT_EQ(p.host.presented(), Ids{}) << "while minimised";
                       p.host.set_minimized("b", false);
                   },
                   {"b"}},
        ChangeCase{"ShowBAgain",
                   [](Presenting& p) {
                       // The frame that drops "b" presents nothing, as the other two are
                       // unchanged. Back with the same text, "b" must still be drawn because
                       // hiding lost its picture.
                       p.scene.show_b = false;
                       draw(p.host, p.scene);
                       EXPECT_EQ(p.host.presented(), Ids{}) << "while hidden";
                       p.scene.show_b = true;
                   },
                   {"b"}},
        ChangeCase{"BackgroundOfA",
                   [](Presenting& p) {
                       // The fingerprint cannot see a background, so this relies on show_viewport
                       // comparing the colour with the last one.
                       p.scene.a_background = OpaqueColour{240, 240, 240};
                   },
                   {"a"}},
        ChangeCase{"WriteTheTextureADraws", [](Presenting& p) { p.write(p.image); }, {"a"}},
        ChangeCase{"WriteATextureNobodyDraws", [](Presenting& p) { p.write(p.unused); }, {}},
        ChangeCase{"ResizeTheTextureADraws",
                   [](Presenting& p) {
                       // The image keeps its 40 by 20 size on screen, so the vertices do not
                       // change; the new handle and version do. The scene holds its own copy of
                       // the handle and must be given the new one.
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
    // The app takes one end of each queue; the test keeps the other two, to send reports and to
    // hold the command queue's receiver for the whole test.
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    frames(6);
    // Needs at least one floating window beside the root, or the check that others are left alone
    // would prove nothing.
    ASSERT_GE(host.shown().size(), 2u) << "floating windows to leave alone";
    frame();
    ASSERT_EQ(host.presented(), Ids{});

    // The reading is 0 as before, so what changes on screen comes from the transceiver now
    // counting as on, which the assertion after the frame confirms.
    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    frame();
    ASSERT_TRUE(app->connection.transceiver_on);
    EXPECT_EQ(host.presented(), (Ids{HeadlessHost::root, "vfo_window"}));
    // Rules out the other reason for a window being absent from the list: not being on screen at
    // all.
    ASSERT_TRUE(host.visible("mid_window")) << "shown, and left alone";
    frame();
    EXPECT_EQ(host.presented(), Ids{});
    // A report that changes nothing shown draws nothing.
    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    // The same report again, now with the transceiver already on, leaves every picture as it was.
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

// Brings the console on line and lets it settle, checks that an ordinary frame builds all four
// floating windows, then sends the case's reports. Built and visible are checked apart: a window
// may be skipped by the build but must not vanish.
TEST_P(ReportFrames, BuildOnlyTheWindowsTheReportsFeed) {
    using namespace std::chrono_literals;
    start();
    // Shown explicitly so that the sweep cases have a window to reach.
    app->desktop.window(WindowId::Scope).shown = true;
    auto commands = MessageQueue<LinkCommand>::create();
    auto events = MessageQueue<LinkEvent>::create();
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    // A first report brings the transceiver on; its reading of 0 is also the value that the
    // unchanged meter case repeats.
    ASSERT_TRUE(events.sender.send(ev::Meter{0x02, 0}));
    frames(6);
    // The worker takes the state pushed on coming on line; past its hold-off, reports count.
    while (commands.receiver.try_receive()) {
    }
    frame();
    // Moves the test's clock, not real time, so the hold-off passes without waiting.
    clock->advance(2s);
    frames(2);
    ASSERT_TRUE(app->connection.transceiver_on);
    // The root is left out because built() lists floating windows only.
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
    // Without the reports-only flag nothing may be kept, whatever the case before it built.
    frame();
    EXPECT_EQ(host.built(), all) << "the next frame of another cause builds them all";
}

// Frames brought by input to floating windows alone build the windows with input and those
// whose shown state the input changed; the others keep their pictures. The views are the real
// ones, connected, with the spectrum shown.
class WindowInputFrames : public ConsoleFixture {
  protected:
    void SetUp() override {
        using namespace std::chrono_literals;
        start();
        app->desktop.window(WindowId::Scope).shown = true;
        auto commands = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        command_receiver = std::move(commands.receiver);
        report_sender = std::move(events.sender);
        app->attach_link(std::move(commands.sender), std::move(events.receiver));
        ASSERT_TRUE(report_sender.send(ev::Meter{0x02, 0}));
        frames(6);
        while (command_receiver.try_receive()) {
        }
        frame();
        clock->advance(2s);
        frames(2);
        ASSERT_TRUE(app->connection.transceiver_on);
        ASSERT_EQ(host.built(), all);
    }
    // Input frames until the windows' frames after input have run out: the windows built in
    // each, the first included.
    std::vector<Ids> input_frames() {
        std::vector<Ids> built;
        for (int i = 0; i < 5; ++i) {
            host.input_frame(*app);
            built.push_back(host.built());
        }
        return built;
    }

    const Ids all{"mid_window", "right_window", "scope_window", "vfo_window"};
    MessageQueue<LinkCommand>::Receiver command_receiver;
    MessageQueue<LinkEvent>::Sender report_sender;
};

TEST_F(WindowInputFrames, PointerOverTheSpectrumBuildsOnlyIt) {
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    host.hover("scope_window", Vec2f{plot->GetCenter().x, plot->GetCenter().y});
    const std::vector<Ids> built = input_frames();
    const Ids scope{"scope_window"};
    EXPECT_EQ(built, (std::vector<Ids>{scope, scope, scope, {}, {}}));
    for (const std::string& id : all)
        EXPECT_TRUE(host.visible(id)) << id << " stays on screen";
}

// A press and release on a window's padding. In the VFO window, whose actions reach the other
// windows only through the transceiver state the shell compares, it builds that window alone;
// in the bands window, whose actions may change records other windows show (the station's),
// every window is built: those after it in the drawing order in the press's frame, those
// before it in the next.
struct PaddingClick {
    const char* window;
    Ids built_on_press;
    Ids built_on_release;
};

void PrintTo(const PaddingClick& c, std::ostream* out) {
    *out << c.window;
}

class PaddingClicks : public WindowInputFrames, public testing::WithParamInterface<PaddingClick> {};

TEST_P(PaddingClicks, BuildTheWindowsTheClickMayChange) {
    HeadlessHost::Window& window = *host.window(GetParam().window);
    window.input.push_back([](ImGuiIO& io) {
        io.MousePos = ImVec2(2.0f, 2.0f);
        io.MouseDown[0] = true;
    });
    window.input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    const RadioStatus before = app->radio;
    const std::vector<Ids> built = input_frames();
    EXPECT_TRUE(app->radio == before);
    const Ids only{GetParam().window};
    // Pressed, released, then hovering for the frames after input.
    EXPECT_EQ(built, (std::vector<Ids>{
                         GetParam().built_on_press, GetParam().built_on_release, only, only, {}}));
}

INSTANTIATE_TEST_SUITE_P(WindowInputFrames, PaddingClicks,
                         testing::Values(PaddingClick{"vfo_window", {"vfo_window"}, {"vfo_window"}},
                                         PaddingClick{"right_window",
                                                      {"right_window", "scope_window"},
                                                      {"mid_window", "right_window", "scope_window",
                                                       "vfo_window"}}),
                         [](const testing::TestParamInfo<PaddingClick>& info) {
                             return std::string(info.param.window);
                         });

// A mode chosen in the VFO window changes the transceiver state every window may show: the
// windows after it in the drawing order are built in the same frame, the others in the next.
TEST_F(WindowInputFrames, ModeClickedInTheVfoBuildsEveryWindowInItsFrame) {
    ASSERT_NE(app->radio.mode, OperatingMode::Lsb);
    ASSERT_TRUE(host.click("vfo_window", "LSB"));
    host.input_frame(*app);
    EXPECT_EQ(app->radio.mode, OperatingMode::Lsb) << "the mode acts on the press";
    EXPECT_EQ(host.built(), all);
}

// A click on the spectrum tunes: the spectrum is built in its frame, and the windows drawn
// before it, kept in that frame, in the next; the VFO window then shows the new frequency.
TEST_F(WindowInputFrames, TuningFromTheSpectrumReachesTheWindowsBeforeItInTheNextFrame) {
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    const std::uint64_t before = app->radio.frequency_hz;
    const ImVec2 left_part(plot->Min.x + plot->GetWidth() * 0.2f, plot->GetCenter().y);
    HeadlessHost::Window& scope = *host.window("scope_window");
    scope.input.push_back([left_part](ImGuiIO& io) {
        io.MousePos = left_part;
        io.MouseDown[0] = true;
    });
    scope.input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
    std::vector<Ids> built;
    std::vector<Ids> presented;
    std::size_t tuned_in = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        host.input_frame(*app);
        built.push_back(host.built());
        presented.push_back(host.presented());
        if (tuned_in == 0 && app->radio.frequency_hz != before) tuned_in = i + 1;
    }
    ASSERT_NE(tuned_in, 0u) << "the click tuned";
    ASSERT_LT(tuned_in, built.size());
    EXPECT_EQ(built[tuned_in - 1], Ids{"scope_window"});
    EXPECT_EQ(built[tuned_in], all);
    const Ids& drawn = presented[tuned_in];
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "vfo_window"), drawn.end())
        << "the VFO window's new frequency is on screen";
}

// A window built before the click in the same frame (the reception window, for a meter that
// moved) was built from the state as it was: it is built again in the next frame too.
TEST_F(WindowInputFrames, AWindowBuiltBeforeTheTuningClickIsBuiltAgainInTheNextFrame) {
    app->desktop.window(WindowId::Vfo).shown = false;
    app->desktop.window(WindowId::Right).shown = false;
    frames(2);
    ASSERT_EQ(host.built(), (Ids{"mid_window", "scope_window"}));
    const std::optional<ImRect> plot = host.find_item("scope_window", "##spectrum_plot");
    ASSERT_TRUE(plot);
    const std::uint64_t before = app->radio.frequency_hz;
    const ImVec2 left_part(plot->Min.x + plot->GetWidth() * 0.2f, plot->GetCenter().y);
    host.window("scope_window")->input.push_back([left_part](ImGuiIO& io) {
        io.MousePos = left_part;
        io.MouseDown[0] = true;
    });
    ASSERT_TRUE(report_sender.send(ev::Meter{0x02, 90}));
    host.input_frame(*app);
    ASSERT_NE(app->radio.frequency_hz, before) << "the press tuned";
    EXPECT_EQ(host.built(), (Ids{"mid_window", "scope_window"}));
    host.input_frame(*app);
    EXPECT_EQ(host.built(), (Ids{"mid_window", "scope_window"}))
        << "the reception window again, from the state the click left";
}

// A change that comes from elsewhere in a frame of input (a report of a new frequency) is
// shown by every window, not only the one under the pointer.
TEST_F(WindowInputFrames, AReportedChangeDuringInputBuildsEveryWindow) {
    host.hover("scope_window", Vec2f{20.0f, 20.0f});
    host.input_frame(*app);
    ASSERT_EQ(host.built(), Ids{"scope_window"});
    ASSERT_TRUE(report_sender.send(ev::Frequency{app->radio.frequency_hz + 500}));
    host.input_frame(*app);
    EXPECT_EQ(host.built(), all);
    const Ids presented = host.presented();
    EXPECT_NE(std::find(presented.begin(), presented.end(), "vfo_window"), presented.end());
}

// The clock ticks whatever brings frames: while it is shown, each frame it is drawn in asks for
// one at the next second, as the frames of the link's reports leave it alone.
TEST_F(ConsolePresenting, ShownClockAsksForAFrameAtTheNextSecond) {
    start();
    app->desktop.window(WindowId::Clock).shown = true;
    frames(2);
    ASSERT_TRUE(host.visible("clock_window"));
    // The list grows from frame to frame, so it is emptied to hold the requests of the next frame
    // alone.
    host.redraws_after.clear();
    frame();
    ASSERT_FALSE(host.redraws_after.empty());
    // Other parts of the console may ask for later frames too; the earliest request is the one
    // that decides when the next frame comes.
    const auto soonest = *std::min_element(host.redraws_after.begin(), host.redraws_after.end());
    EXPECT_GT(soonest.count(), 0);
    EXPECT_LE(soonest.count(), 1005);
    app->desktop.window(WindowId::Clock).shown = false;
    // Runs one frame with the clock already hidden before emptying the list, so that only a
    // settled frame is judged.
    frame();
    host.redraws_after.clear();
    frame();
    EXPECT_TRUE(host.redraws_after.empty()) << "hidden, it asks for nothing";
}

// Expected when keeping is not allowed: a frame with another cause, or a report whose effect
// reaches all four windows.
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
