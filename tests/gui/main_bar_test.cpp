// The main window as the operator sees it at its usual size, the bar alone: every text drawn
// whole inside it, the link text shortened before the buttons with its whole text on hover.
#include <string>
#include <vector>

#include "console_fixture.h"
#include "draw_contrast.h"
#include "gui/app/link_status.h"
#include "gui/shell/main_bar.h"

namespace kovarel {
namespace {

// The demo's port: the simulator's pseudo-terminal linked in a temporary folder.
constexpr const char* long_port = "/tmp/tmp.QlSDwLBAbE/run-demo/radio";

struct BarCase {
    const char* name;
    bool on_line; // linked, the transceiver on
    const char* port;
    bool shortened;
};

class MainBar : public ConsoleFixture, public ::testing::WithParamInterface<BarCase> {
  protected:
    void start_bar() {
        const BarCase& c = GetParam();
        start();
        app->link.port_name = c.port;
        if (c.on_line) {
            link = attach_held_link(*app);
            ASSERT_TRUE(link.reports.send(ev::Meter{0x02, 1}));
        }
        frames(2);
        ASSERT_EQ(transceiver_on_line(*app), c.on_line);
    }

    std::vector<DrawnText> bar_texts() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(host.window(HeadlessHost::root)->context);
        auto texts = drawn_texts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts, {0, 0, 0});
        ImGui::SetCurrentContext(previous);
        return texts;
    }

    // Every glyph of the frame whole and inside the main window.
    void expect_every_text_whole(const std::vector<DrawnText>& texts, const char* when) {
        const Vec2f size = host.window(HeadlessHost::root)->state.inner_size;
        const ImRect window(0.0f, 0.0f, size.x, size.y);
        for (const DrawnText& text : texts) {
            EXPECT_FALSE(text.cut) << when << ": \"" << text.text << "\" is cut";
            EXPECT_TRUE(window.Contains(text.box))
                << when << ": \"" << text.text << "\" reaches y " << text.box.Max.y;
        }
    }

    HeldLink link;
};

const DrawnText* find_text(const std::vector<DrawnText>& texts, const std::string& start) {
    for (const DrawnText& text : texts)
        if (text.text.rfind(start, 0) == 0) return &text;
    return nullptr;
}

int count_text(const std::vector<DrawnText>& texts, const std::string& whole) {
    int found = 0;
    for (const DrawnText& text : texts)
        if (text.text == whole) ++found;
    return found;
}

TEST_P(MainBar, LinkTextStopsBeforeTheButtonsAndShowsWholeOnHover) {
    const BarCase& c = GetParam();
    start_bar();
    const std::string whole = link_status_text(*app).text;
    const std::vector<DrawnText> texts = bar_texts();
    expect_every_text_whole(texts, "at rest");
    EXPECT_EQ(find_text(texts, "Kovarel - Bureau"), nullptr)
        << "the desktop's label has no room under the bar";

    const DrawnText* status = find_text(texts, c.on_line ? "ONLINE (" : "OFFLINE (");
    ASSERT_NE(status, nullptr);
    const char* power = c.on_line ? power_off_label : power_on_label;
    const std::optional<ImRect> button = host.find_item(HeadlessHost::root, power);
    ASSERT_TRUE(button);
    EXPECT_LE(status->box.Max.x, button->Min.x) << status->text;
    if (c.shortened) {
        // The test's font lacks "…" and draws its "?" in its place.
        ASSERT_GT(status->text.size(), 1u);
        EXPECT_EQ(status->text.back(), '?') << status->text;
        const std::string kept = status->text.substr(0, status->text.size() - 1);
        EXPECT_EQ(whole.rfind(kept, 0), 0u) << status->text;
        EXPECT_LT(kept.size(), whole.size());
    } else {
        EXPECT_EQ(status->text, whole);
    }

    host.hover(HeadlessHost::root, {status->first_glyph.x, status->first_glyph.y});
    frames(2);
    const std::vector<DrawnText> hovered = bar_texts();
    expect_every_text_whole(hovered, "hovered");
    // A shortened text's tooltip is the whole text; over a text shown whole, the console's
    // message is (at start, the store's state).
    const std::string tooltip = c.shortened ? whole : app->message;
    ASSERT_FALSE(tooltip.empty());
    EXPECT_EQ(hovered.size(), texts.size() + 1);
    EXPECT_EQ(count_text(hovered, tooltip), count_text(texts, tooltip) + 1) << tooltip;
}

INSTANTIATE_TEST_SUITE_P(Table, MainBar,
                         ::testing::Values(BarCase{"OfflineShortPort", false, "COM7", false},
                                           BarCase{"OfflineLongPort", false, long_port, true},
                                           BarCase{"OnLineShortPort", true, "COM7", false},
                                           BarCase{"OnLineLongPort", true, long_port, true}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kovarel
