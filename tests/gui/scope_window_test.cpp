// The spectrum window on the headless host: the waterfall's texture against the plain picture,
// its uploads, and the window's controls and tuning.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "console_fixture.h"
#include "gui/scope/scope_tuning.h"
#include "gui/scope/spectrum_picture.h"
#include "gui/scope/waterfall_upload.h"

namespace kovarel {
namespace {

using namespace std::chrono_literals;

constexpr const char* scope_window = "scope_window";
// The top byte is alpha, so a row with no line yet is opaque; a row of zero words would not match
// it.
constexpr std::uint32_t opaque_black = 0xFF000000u;

using Picture = std::vector<std::vector<std::uint32_t>>; // rows of RGBA words, row 0 at the top

std::vector<std::uint32_t> coloured(const WaterfallSettings& settings, const ScopeLineData& line) {
    std::vector<std::uint32_t> row;
    // The row is as long as the line, whatever line_width says, so comparing it with a texture row
    // also checks the texture's width.
    for (std::uint8_t v : line) {
        const double t = palette_position(v, settings.noise_threshold, settings.contrast);
        row.push_back(pack_rgba(palette_colour(settings.palette, t)));
    }
    return row;
}

// The straightforward layout: the newest line on the top row, older lines below, black rows
// where no line has come yet.
Picture plain_picture(const WaterfallSettings& settings, const std::vector<ScopeLineData>& sent,
                      std::size_t depth) {
    Picture picture;
    for (std::size_t r = 0; r < depth; ++r) {
        // sent runs oldest first, so the newest is at its end: with two lines and a depth of 5,
        // row 0 is sent[1], row 1 is sent[0] and rows 2 to 4 are black. Black rows take their
        // width from the settings, so pass the settings as they stand after the lines have
        // arrived.
        picture.push_back(r < sent.size()
                              ? coloured(settings, sent[sent.size() - 1 - r])
                              : std::vector<std::uint32_t>(settings.line_width, opaque_black));
    }
    return picture;
}

// The row here is the texture's own, not the picture's; callers turn one into the other through
// the head or the drawn quads. The handle must belong to a live texture, as the pointer is used
// unchecked.
std::vector<std::uint32_t> texture_row(const HeadlessHost& host, TextureHandle handle,
                                       std::size_t row) {
    const HeadlessHost::Texture* texture = host.texture(handle);
    const auto width = static_cast<std::size_t>(texture->width);
    std::vector<std::uint32_t> words(width);
    // Four bytes a pixel, rows packed without gaps: in a texture 8 wide, row 2 starts at byte 64.
    // Copying the bytes avoids reading them through a pointer to a wider type.
    std::memcpy(words.data(), texture->pixels.data() + row * width * 4, width * 4);
    return words;
}

// What a reader of the texture sees, row by row of the picture, when the ring is read from the
// head the console drew it from.
Picture texture_as_drawn(const HeadlessHost& host, const ScopeState& scope) {
    const HeadlessHost::Texture* texture = host.texture(scope.texture.handle);
    Picture picture;
    // An empty picture makes the caller's comparison fail with a message, where reading the
    // missing texture would crash the test.
    if (texture == nullptr) return picture;
    const auto depth = static_cast<std::size_t>(texture->height);
    // Picture row 0 is the head and the rest follow round the ring: with head 3 and depth 5 the
    // texture rows are read 3, 4, 0, 1, 2.
    for (std::size_t r = 0; r < depth; ++r)
        picture.push_back(
            texture_row(host, scope.texture.handle, (scope.texture.head + r) % depth));
    return picture;
}

// Where a piece of texture landed on the screen. The two rectangles are read as a straight mapping
// of one onto the other, which is how row_shown gets from a screen height to a texture row.
struct DrawnQuad {
    ImVec2 min, max;       // on screen
    ImVec2 uv_min, uv_max; // in the texture
};

// The quads the window's last frame drew with the texture.
std::vector<DrawnQuad> quads_of(ImGuiContext* context, TextureHandle handle) {
    // ImGui::GetDrawData answers for the current context, so the window's own context is made
    // current for the read. The caller's context has to come back at the end, so an early return
    // added in between must restore it too.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    std::vector<DrawnQuad> quads;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Draw commands are split by texture, so this leaves out the text, the frames and the
            // spectrum plot.
            if (reinterpret_cast<std::uintptr_t>(cmd.TextureId) != handle.value) continue;
            // ImGui draws an image as two triangles, six indices, so each group of six is one
            // quad. The i + 6 bound keeps a short remainder from being read past the command's
            // end.
            for (unsigned i = 0; i + 6 <= cmd.ElemCount; i += 6) {
                // The box starts inside out, with minimums far above and maximums far below any
                // real coordinate, so the first vertex replaces all of them.
                DrawnQuad quad{{1e9f, 1e9f}, {-1e9f, -1e9f}, {1e9f, 1e9f}, {-1e9f, -1e9f}};
                for (unsigned k = 0; k < 6; ++k) {
                    // Indices count from the command's VtxOffset, not from the start of the vertex
                    // buffer. Without the offset, a command further on in a large list would read
                    // another item's vertices.
                    const ImDrawVert& v =
                        list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i + k]];
                    quad.min = ImVec2(std::min(quad.min.x, v.pos.x), std::min(quad.min.y, v.pos.y));
                    quad.max = ImVec2(std::max(quad.max.x, v.pos.x), std::max(quad.max.y, v.pos.y));
                    quad.uv_min =
                        ImVec2(std::min(quad.uv_min.x, v.uv.x), std::min(quad.uv_min.y, v.uv.y));
                    quad.uv_max =
                        ImVec2(std::max(quad.uv_max.x, v.uv.x), std::max(quad.uv_max.y, v.uv.y));
                }
                quads.push_back(quad);
            }
        }
    }
    ImGui::SetCurrentContext(previous);
    return quads;
}

// The texture row the screen shows at the middle of picture row r, through the drawn quads.
std::optional<std::size_t> row_shown(const std::vector<DrawnQuad>& quads, std::size_t r,
                                     std::size_t depth) {
    if (quads.empty()) return std::nullopt;
    // The picture's height spans all the quads together: at the wrap it is drawn in two parts and
    // neither covers it alone.
    float top = quads[0].min.y;
    float bottom = quads[0].max.y;
    for (const DrawnQuad& q : quads) {
        top = std::min(top, q.min.y);
        bottom = std::max(bottom, q.max.y);
    }
    // Aims at the middle of the row, half a row from either edge, so float rounding cannot tip it
    // into a neighbour. In a picture 100 pixels high with 5 rows, row 1 is sampled 30 pixels down.
    const float y =
        top + (bottom - top) * (static_cast<float>(r) + 0.5f) / static_cast<float>(depth);
    for (const DrawnQuad& q : quads) {
        // The lower edge is left out, so a height on the seam between two quads belongs to one of
        // them only.
        if (y < q.min.y || y >= q.max.y) continue;
        // Takes the same share of the texture range as y has of the quad. With head 3 and depth 5,
        // the upper quad may cover 0 to 40 pixels and v from 0.6 to 1.0. At y = 30, v is 0.9,
        // which times 5 is 4.5, and so texture row 4, the second one after the head.
        const float v =
            q.uv_min.y + (y - q.min.y) / (q.max.y - q.min.y) * (q.uv_max.y - q.uv_min.y);
        return static_cast<std::size_t>(v * static_cast<float>(depth));
    }
    return std::nullopt;
}

// Plays the far end of the link: the test holds the receiver of the console's commands and the
// sender of its events. A test starts the console first, then shows the window, feeds lines
// through line() and lets frames run before it looks at the result. Lines sent that way are also
// kept in sent, from which the expected pictures are built.
class ScopeWindow : public ConsoleFixture {
  protected:
    // Each queue is split in two: the console gets the sender of commands and the receiver of
    // events, and the fixture keeps the opposite ends. start() comes first, before app is used.
    void start_linked() {
        start();
        auto commands = MessageQueue<LinkCommand>::create();
        auto events = MessageQueue<LinkEvent>::create();
        commands_ = std::move(commands.receiver);
        events_ = std::move(events.sender);
        app->attach_link(std::move(commands.sender), std::move(events.receiver));
    }
    void show() {
        app->desktop.window(WindowId::Scope).shown = true;
        frames(3);
    }
    // A report from the transceiver (the first one brings it on line).
    void report(LinkEvent event) { events_->send(std::move(event)); }
    // Use this rather than report() for scope lines: a line missing from sent would shift every
    // row of the expected picture.
    void line(const ScopeLineData& points) {
        sent.push_back(points);
        report(ev::ScopeLine{points});
    }
    // Empties the queue, so a later call returns only what was sent since. Tests use this to throw
    // away earlier commands before the step they check.
    std::vector<LinkCommand> taken() {
        std::vector<LinkCommand> out;
        while (auto command = commands_->try_receive())
            out.push_back(*command);
        return out;
    }
    // Commands of other types are taken off the queue and dropped as well. To check two types from
    // the same step, call taken() once and sort through its result.
    template <class C> std::vector<C> taken_of() {
        std::vector<C> out;
        for (const LinkCommand& command : taken())
            if (const auto* c = std::get_if<C>(&command)) out.push_back(*c);
        return out;
    }
    // Presses the primary button at a point of the window, then releases it.
    void click_at(ImVec2 at) {
        // Press and release are separate entries, since one entry setting the button down and up
        // again would leave it up and no click would be seen. Three frames leave one to spare
        // after the two entries.
        auto& input = host.window(scope_window)->input;
        input.push_back([at](ImGuiIO& io) {
            io.MousePos = at;
            io.MouseDown[0] = true;
        });
        input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
        frames(3);
    }
    // Presses at one point, drags to another with the button down, then releases.
    void drag(ImVec2 from, ImVec2 to) {
        auto& input = host.window(scope_window)->input;
        input.push_back([from](ImGuiIO& io) {
            io.MousePos = from;
            io.MouseDown[0] = true;
        });
        // Only the position changes here, so the button stays down from the entry before and the
        // move counts as a drag.
        input.push_back([to](ImGuiIO& io) { io.MousePos = to; });
        input.push_back([](ImGuiIO& io) { io.MouseDown[0] = false; });
        frames(4);
    }
    // The pointer moves first and the wheel turns in a later entry, so the item under the pointer
    // is already known when the notch comes. ImGui zeroes the wheel at the end of a frame, so no
    // entry is needed to take it back.
    void wheel_at(ImVec2 at, float notches) {
        auto& input = host.window(scope_window)->input;
        input.push_back([at](ImGuiIO& io) { io.MousePos = at; });
        input.push_back([notches](ImGuiIO& io) { io.MouseWheel = notches; });
        frames(3);
    }
    ImRect item(const char* label) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. A missing label is reported, and the test
        // goes on with an empty rectangle.
        const std::optional<ImRect> rect = host.find_item(scope_window, label);
        EXPECT_TRUE(rect) << label;
        return rect.value_or(ImRect());
    }

    // Empty until a link is attached; taken() must not be called before that.
    std::optional<MessageQueue<LinkCommand>::Receiver> commands_;
    // Filled only by start_linked(). A test that attaches the link by hand and leaves this empty
    // must not call report() or line(), which use it unchecked.
    std::optional<MessageQueue<LinkEvent>::Sender> events_;
    // Oldest first and never trimmed to the depth: plain_picture counts back from the end and
    // takes as many as fit.
    std::vector<ScopeLineData> sent;
};

// Each seed gives a line of its own, so a row in the wrong place cannot pass for the right one.
// Seed 1 starts 37, 48, 59 and seed 2 starts 74, 85, 96. As 37 and 200 share no factor, starting
// values repeat only after 200 seeds.
ScopeLineData ramp(std::size_t width, int seed) {
    ScopeLineData points(width);
    for (std::size_t i = 0; i < width; ++i)
        points[i] = static_cast<std::uint8_t>((seed * 37 + static_cast<int>(i) * 11) % 200);
    return points;
}

// Lines come one or several between pictures, and the ring wraps several times: each time,
// the texture read from the drawn head, and the screen read through the drawn quads, are the
// plain picture.
TEST_F(ScopeWindow, RingTextureShowsThePlainPicture) {
    // Set before the start, so the console comes up with a waterfall of five rows. The picture,
    // the quads and the row loop below all count on that 5.
    station.table["scope_waterfall_height"] = "5";
    start_linked();
    show();
    int seed = 0;
    // 27 lines in all through a ring of 5. The bursts include one as long as the ring (5) and one
    // longer (7), where the first lines are overwritten before a picture ever shows them.
    for (int burst : {1, 1, 2, 3, 1, 4, 5, 7, 2, 1}) {
        for (int i = 0; i < burst; ++i)
            line(ramp(8, seed++));
        frames(3); // 48 ms: one picture
        const ScopeState& scope = app->scope;
        ASSERT_TRUE(scope.texture.handle);
        const Picture expected = plain_picture(scope.settings, sent, 5);
        ASSERT_EQ(texture_as_drawn(host, scope), expected) << "after " << sent.size() << " lines";
        const std::vector<DrawnQuad> quads =
            quads_of(host.window(scope_window)->context, scope.texture.handle);
        // From head 0 the texture already runs in picture order and one quad is enough. From any
        // other head the part from the head down is drawn above the part that starts at row 0.
        ASSERT_EQ(quads.size(), scope.texture.head == 0 ? 1u : 2u) << "two quads at the wrap";
        for (std::size_t r = 0; r < 5; ++r) {
            const std::optional<std::size_t> row = row_shown(quads, r, 5);
            // Has to stop the test here, as the next check reads the value of row.
            ASSERT_TRUE(row) << "row " << r;
            EXPECT_EQ(texture_row(host, scope.texture.handle, *row), expected[r])
                << "screen row " << r << " after " << sent.size() << " lines";
        }
    }
}

// A host that keeps its textures in a headless host and notes every write and timed redraw.
class RecordingHost final : public ViewportHost {
  public:
    // The picture refresh is called directly in these tests, with no window, so the window side of
    // the host only returns empty states.
    ViewportState root_state() const override { return {}; }
    ViewportState show_viewport(const ViewportRequest&, const std::function<void()>&) override {
        return {};
    }
    void focus_viewport(const std::string&) override {}
    void request_redraw() override {}
    void request_redraw_after(std::chrono::milliseconds delay) override {
        redraws_after.push_back(delay);
    }
    std::function<void()> redraw_handle() override {
        return [] {};
    }
    // Passed on to the inner host, so a limit that a test sets on textures is the one in force
    // here.
    int max_texture_size() const override { return textures.max_texture_size(); }
    TextureCreation create_texture(int width, int height) override {
        // Counted before the inner host answers, so a refused request counts too. The refusal test
        // needs this to tell one attempt from several.
        ++creations;
        return textures.create_texture(width, height);
    }
    std::optional<std::string> update_texture(TextureHandle texture,
                                              const PixelArea& area) override {
        // Noted in the order of the calls, so a test can check which part of a wrapped write went
        // first.
        writes.push_back({area.y, area.height});
        return textures.update_texture(texture, area);
    }
    void destroy_texture(TextureHandle texture) override {
        ++destructions;
        textures.destroy_texture(texture);
    }

    // The real store of pixels: tests look here to see what a texture holds after the noted
    // writes.
    HeadlessHost textures;
    std::vector<std::pair<int, int>> writes; // first row, rows
    std::vector<std::chrono::milliseconds> redraws_after;
    int creations = 0;
    int destructions = 0;
};

TEST(WaterfallPictures, OneRowPerLineAtMostEvery33Milliseconds) {
    ScopeState scope;
    scope.settings.depth = 10;
    reset_scope_buffers(scope);
    RecordingHost host;
    // The clock is a plain value moved on by hand, so the periods below are exact and nothing
    // waits.
    ConsoleInstant now{};
    accept_scope_line(scope, ScopeLineData(475, 90));
    ASSERT_TRUE(refresh_scope_picture(scope, host, now));
    EXPECT_EQ(host.writes, (std::vector<std::pair<int, int>>{{0, 10}})) << "first: whole";
    host.writes.clear();

    // A line every 10 ms: a picture when 33 ms have passed since the last, with the rows of
    // every line since; in between, a frame is asked for when the period will be over.
    std::vector<bool> pictures;
    // Lines come at 10 to 80 ms. The first picture was at 0, so the next is at 40, the first line
    // at least 33 ms later, and the one after at 80, counted from 40 and not from 33.
    for (int i = 1; i <= 8; ++i) {
        now += 10ms;
        accept_scope_line(scope, ScopeLineData(475, static_cast<std::uint8_t>(i)));
        pictures.push_back(refresh_scope_picture(scope, host, now));
    }
    EXPECT_EQ(pictures, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    // The head moves up the ring a row per line: 9 for the first, then 8 to 5, then 4 to 1.
    EXPECT_EQ(host.writes, (std::vector<std::pair<int, int>>{{5, 4}, {1, 4}}));
    // What is left of the 33 ms at each line that got no picture: 23 at 10 ms, 13 at 20 ms and 3
    // at 30 ms. No frame is asked for at 40 ms, where the picture is taken, and then the count
    // starts over.
    EXPECT_EQ(host.redraws_after,
              (std::vector<std::chrono::milliseconds>{23ms, 13ms, 3ms, 23ms, 13ms, 3ms}));
    // The last line came with a picture, so the spectrum on show has caught up with the smoothed
    // one.
    EXPECT_EQ(scope.shown, scope.smoothed);

    // Nothing new: no picture, no write, no timer.
    now += 100ms;
    EXPECT_FALSE(refresh_scope_picture(scope, host, now));
    EXPECT_EQ(host.writes.size(), 2u);
    EXPECT_EQ(host.redraws_after.size(), 6u);

    // Across the wrap (heads 0, 9, 8, 7): two areas.
    for (int i = 0; i < 4; ++i)
        accept_scope_line(scope, ScopeLineData(475, 7));
    now += 40ms;
    EXPECT_TRUE(refresh_scope_picture(scope, host, now));
    // The list was not cleared, so the first two entries are the earlier ones. The new rows start
    // at head 7: three down to the ring's end, then row 0.
    EXPECT_EQ(host.writes, (std::vector<std::pair<int, int>>{{5, 4}, {1, 4}, {7, 3}, {0, 1}}));
}

// The texture keeps the size it was made at: a line of another width makes it again, or the
// rows would be written past its edge.
TEST(WaterfallPictures, AWidthChangeMakesTheTextureAgain) {
    ScopeState scope;
    scope.settings.depth = 4;
    reset_scope_buffers(scope);
    RecordingHost host;
    ConsoleInstant now{};
    accept_scope_line(scope, ScopeLineData(475, 60));
    ASSERT_TRUE(refresh_scope_picture(scope, host, now));
    const TextureHandle first = scope.texture.handle;

    // A ramp and not a flat line, so that a row written with the wrong stride or shifted sideways
    // does not match.
    const ScopeLineData wide = ramp(689, 3);
    accept_scope_line(scope, wide);
    // Moves past the 33 ms period; otherwise the refresh would put the picture off and the old
    // texture would still be there.
    now += 40ms;
    ASSERT_TRUE(refresh_scope_picture(scope, host, now));
    ASSERT_TRUE(scope.texture.handle);
    EXPECT_NE(scope.texture.handle, first);
    EXPECT_EQ(host.textures.texture(first), nullptr) << "the old texture is freed";
    const HeadlessHost::Texture* texture = host.textures.texture(scope.texture.handle);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 689);
    EXPECT_EQ(texture->height, 4);
    EXPECT_EQ(texture_row(host.textures, scope.texture.handle, scope.texture.head),
              coloured(scope.settings, wide));
    // One texture for each width and only the first destroyed, so the second is still alive and
    // nothing was made twice.
    EXPECT_EQ(host.creations, 2);
    EXPECT_EQ(host.destructions, 1);
}

TEST(WaterfallPictures, ATextureTheRendererRefusesIsNotAskedForAgain) {
    ScopeState scope;
    reset_scope_buffers(scope);
    RecordingHost host;
    // Far below the 475 points of a line, and set before the first refresh, so the very first
    // creation is refused.
    host.textures.max_texture_side = 64;
    ConsoleInstant now{};
    accept_scope_line(scope, ScopeLineData(475, 60));
    // The result tells whether a new picture was taken, not whether a texture was written, so it
    // is true even with the waterfall refused.
    EXPECT_TRUE(refresh_scope_picture(scope, host, now)) << "the spectrum still moves";
    EXPECT_FALSE(scope.texture.handle);
    EXPECT_TRUE(scope.texture.error);
    accept_scope_line(scope, ScopeLineData(475, 61));
    // This refresh is past the period and has a new line, so only the error kept from the first
    // attempt holds back a second request.
    EXPECT_TRUE(refresh_scope_picture(scope, host, now + 40ms));
    EXPECT_EQ(host.creations, 1);
    EXPECT_TRUE(host.writes.empty());
}

// Hidden, the window takes no picture; lines keep coming and the texture catches up when it is
// shown again.
TEST_F(ScopeWindow, HiddenWindowUploadsNothingAndCatchesUpWhenShown) {
    station.table["scope_waterfall_height"] = "6";
    start_linked();
    show();
    line(ramp(8, 1));
    frames(3);
    const TextureHandle texture = app->scope.texture.handle;
    ASSERT_TRUE(texture);
    // Taken after the first line has been drawn, so the count below can only grow through an
    // upload made while the window is hidden.
    const int updates = host.texture(texture)->updates;
    app->desktop.window(WindowId::Scope).shown = false;
    frames(2);
    for (int i = 2; i < 12; ++i) {
        line(ramp(8, i));
        frames(3);
    }
    EXPECT_EQ(host.texture(texture)->updates, updates);
    // Eleven lines were sent, ten of them hidden: the history goes on without the window but holds
    // no more than the depth.
    EXPECT_EQ(app->scope.history.size(), 6u);
    show();
    // The texture has missed more lines than it has rows, so every row must be replaced, not just
    // one for the latest line.
    EXPECT_EQ(texture_as_drawn(host, app->scope), plain_picture(app->scope.settings, sent, 6));
}

TEST_F(ScopeWindow, StreamButtonSendsWhileLinked) {
    // Started without a link, so the first click has nowhere to send a command. The button's label
    // names what the next click does, which is why the clicks alternate between two texts.
    start();
    show();
    ASSERT_TRUE(host.click(scope_window, "ACTIVER LE FLUX"));
    frames(3);
    EXPECT_TRUE(app->radio.scope_enabled) << "off line the flag alone changes";

    app->desktop.window(WindowId::Scope).shown = false;
    frames(1);
    auto commands = MessageQueue<LinkCommand>::create();
    // The sending end stays in this local until the test ends, and nothing is sent through it: the
    // console has a link but has heard nothing.
    auto events = MessageQueue<LinkEvent>::create();
    commands_ = std::move(commands.receiver);
    app->attach_link(std::move(commands.sender), std::move(events.receiver));
    show();
    ASSERT_TRUE(host.click(scope_window, "DÉSACTIVER LE FLUX"));
    frames(3);
    EXPECT_FALSE(app->radio.scope_enabled);
    // This also empties the queue, so the later check for one command sees the second click alone.
    const std::vector<cmd::SetScope> sent_scope = taken_of<cmd::SetScope>();
    ASSERT_EQ(sent_scope.size(), 1u) << "sent before any report from the transceiver";
    EXPECT_FALSE(sent_scope[0].on);
    ASSERT_TRUE(host.click(scope_window, "ACTIVER LE FLUX"));
    frames(3);
    const std::vector<cmd::SetScope> again = taken_of<cmd::SetScope>();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].on);
}

TEST_F(ScopeWindow, SpanListSendsTheChosenSpan) {
    start_linked();
    show();
    // The entries of the list can be found only once it is open, so frames run between opening it
    // and choosing.
    ASSERT_TRUE(host.click(scope_window, "##scope_span_inline_cb"));
    frames(3);
    ASSERT_TRUE(host.click(scope_window, "±2.5 kHz"));
    frames(3);
    EXPECT_EQ(app->radio.scope_span_hz, 5'000u);
    // One command for one choice. Reading it here leaves the queue empty for the repeat below.
    const std::vector<cmd::SetScopeSpan> spans = taken_of<cmd::SetScopeSpan>();
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].span_hz, 5'000u);
    // The same span again sends nothing.
    ASSERT_TRUE(host.click(scope_window, "##scope_span_inline_cb"));
    frames(3);
    ASSERT_TRUE(host.click(scope_window, "±2.5 kHz"));
    frames(3);
    EXPECT_TRUE(taken_of<cmd::SetScopeSpan>().empty());
}

TEST_F(ScopeWindow, PaletteChangeRecoloursTheRowsAlreadyThere) {
    station.table["scope_waterfall_height"] = "4";
    start_linked();
    show();
    line(ramp(8, 1));
    line(ramp(8, 2));
    frames(3);
    ASSERT_TRUE(host.click(scope_window, "⚙ Réglages Cascade & Couleurs"));
    frames(3);
    ASSERT_TRUE(host.click(scope_window, "##palette_inline_cb"));
    frames(3);
    ASSERT_TRUE(host.click(scope_window, "Niveaux de Gris"));
    frames(3);
    EXPECT_EQ(app->scope.settings.palette, 6);
    // Built after the change, so the expected colours come from the new palette for both lines,
    // though they arrived under the old one.
    const Picture expected = plain_picture(app->scope.settings, sent, 4);
    EXPECT_EQ(texture_as_drawn(host, app->scope), expected);
    // Row 1 is the older line, ramp 1: a console that recoloured only the newest row would fail
    // here.
    EXPECT_EQ(expected[1], coloured(app->scope.settings, ramp(8, 1)));
}

// A value typed into the threshold or contrast slider after Ctrl+click stays within the
// slider's range: outside it the waterfall turns black and the value would persist.
TEST_F(ScopeWindow, TypedThresholdAndContrastAreClampedToTheSliders) {
    start_linked();
    show();
    ASSERT_TRUE(host.click(scope_window, "⚙ Réglages Cascade & Couleurs"));
    frames(3);
    // The field is a pointer to member, so one loop can read back either setting.
    struct Case {
        const char* slider;
        const char* typed;
        float WaterfallSettings::*field;
        float expected;
    };
    // Each slider is tried beyond both ends, and the value must stop at the nearer limit: 500
    // becomes 150 and -20 becomes 0 for the threshold, 0.1 becomes 0.5 and 40 becomes 5 for the
    // contrast.
    const Case cases[] = {{"##scope_threshold", "500", &WaterfallSettings::noise_threshold, 150.0f},
                          {"##scope_threshold", "-20", &WaterfallSettings::noise_threshold, 0.0f},
                          {"##scope_contrast", "0.1", &WaterfallSettings::contrast, 0.5f},
                          {"##scope_contrast", "40", &WaterfallSettings::contrast, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " " + c.typed);
        const std::optional<ImRect> rect = host.find_item(scope_window, c.slider);
        ASSERT_TRUE(rect.has_value());
        const ImVec2 centre = rect->GetCenter();
        auto& input = host.window(scope_window)->input;
        // Ctrl must be down at the press itself: that makes ImGui open the slider as a text field,
        // where a plain click would set the value under the pointer.
        input.push_back([centre](ImGuiIO& io) {
            io.MousePos = centre;
            io.KeyCtrl = true;
            io.MouseDown[0] = true;
        });
        input.push_back([](ImGuiIO& io) {
            io.MouseDown[0] = false;
            io.KeyCtrl = false;
        });
        frames(3);
        host.type_text(scope_window, c.typed);
        frames(2);
        // Enter commits the typed text. Key down and key up fall in different frames, so the next
        // case's Enter is a new press and not one still held.
        host.key_down(scope_window, ImGuiKey_Enter);
        frames(1);
        host.key_up(scope_window, ImGuiKey_Enter);
        frames(2);
        // Exact comparison works because the result is the limit itself and all four limits are
        // exact as floats.
        EXPECT_EQ(app->scope.settings.*c.field, c.expected);
    }
}

// A click at a plot's left edge tunes half the span down, a drag past its right edge half the
// span up, to the quantum; the radio gets the frequency through the frame's throttle.
TEST_F(ScopeWindow, ClickOnThePlotsTunesToTheCursorFrequency) {
    start_linked();
    report(ev::Transmit{false}); // the transceiver comes on line
    show();
    line(ramp(475, 1));
    frames(3);
    (void)taken();
    // At fraction 0 or 1 the target is half the span away: 14'074'000 ± 25'000. The middle of a
    // 100 kHz span still moves 14'074'050 to 14'074'000, since the quantum there is 1 kHz. In the
    // last case 100'000 - 500'000 lies below zero and stops at the lower limit, 30'000.
    const struct {
        const char* plot;
        float fraction;
        std::uint32_t span;
        std::uint64_t from;
        std::uint64_t to;
    } cases[] = {
        {"##spectrum_plot", 0.0f, 50'000, 14'074'000, 14'049'000},
        {"##spectrum_plot", 1.0f, 50'000, 14'074'000, 14'099'000},
        {"##waterfall_image", 0.0f, 50'000, 14'074'000, 14'049'000},
        {"##spectrum_plot", 0.5f, 100'000, 14'074'050, 14'074'000},
        {"##waterfall_image", 0.0f, 1'000'000, 100'000, 30'000},
    };
    for (const auto& c : cases) {
        // All the state a case needs is set anew, as the click before has moved the frequency. It
        // is held both in the radio and in the active VFO, so both are set here and both are
        // checked.
        app->radio.scope_span_hz = c.span;
        app->radio.frequency_hz = c.from;
        app->radio.active_vfo().frequency_hz = c.from;
        clock->advance(1s); // outside the last click's hold-off
        frames(3);
        (void)taken();
        const ImRect rect = item(c.plot);
        const float y = rect.GetCenter().y;
        // ImGui counts an item's right edge as outside it, so a press there would miss the plot.
        // The press is made at the centre and the drag goes 20 pixels beyond the edge, where the
        // fraction stops at 1.
        if (c.fraction >= 1.0f)
            drag(rect.GetCenter(), ImVec2(rect.Max.x + 20.0f, y));
        else
            click_at(ImVec2(rect.Min.x + rect.GetWidth() * c.fraction, y));
        const std::uint64_t expected = c.to;
        EXPECT_EQ(app->radio.frequency_hz, expected) << c.plot << " at " << c.fraction;
        EXPECT_EQ(app->radio.active_vfo().frequency_hz, expected);
        frames(5);
        // More than one command may have gone out, as a drag tunes from its starting point too.
        // Only the last has to carry the final frequency.
        const std::vector<cmd::SetFrequency> sent_frequency = taken_of<cmd::SetFrequency>();
        ASSERT_FALSE(sent_frequency.empty()) << c.plot << " at " << c.fraction;
        EXPECT_EQ(sent_frequency.back().hz, expected);
    }
}

TEST_F(ScopeWindow, WheelTunesByStepOverThePlotsAndByTheQuantumOverTheWindow) {
    start_linked();
    report(ev::Transmit{false});
    show();
    line(ramp(475, 1));
    frames(3);
    // Over a plot the step and the span's quantum add up: 1'000 + 100 at 50 kHz, 1'000 + 1'000 at
    // 100 kHz. Elsewhere in the window the quantum counts alone. Three notches in one frame move
    // no further than one: only the direction matters.
    const struct {
        const char* where; // an item's label, or empty for the span row's text
        std::uint32_t span;
        float notches;
        std::int64_t change;
    } cases[] = {
        {"##waterfall_image", 50'000, 1.0f, 1'100},
        {"", 50'000, 1.0f, 100},
        {"", 100'000, 1.0f, 1'000},
        {"##spectrum_plot", 100'000, -1.0f, -2'000},
        {"##spectrum_plot", 50'000, -3.0f, -1'100},
    };
    for (const auto& c : cases) {
        app->radio.step_hz = 1'000;
        app->radio.scope_span_hz = c.span;
        // Read again for each case, because the frequency runs on from one to the next and only
        // the change is compared.
        const std::uint64_t before = app->radio.frequency_hz;
        const ImRect span_list = item("##scope_span_inline_cb");
        // Ten pixels left of the span list is inside the window but on neither plot, so only the
        // window's own wheel tuning answers.
        const ImVec2 at = c.where[0] != '\0'
                              ? item(c.where).GetCenter()
                              : ImVec2(span_list.Min.x - 10.0f, span_list.GetCenter().y);
        wheel_at(at, c.notches);
        // Both sides are made signed before the subtraction; unsigned, a step down would wrap to a
        // huge number.
        EXPECT_EQ(static_cast<std::int64_t>(app->radio.frequency_hz) -
                      static_cast<std::int64_t>(before),
                  c.change)
            << (c.where[0] ? c.where : "headings") << ", span " << c.span;
    }
}

TEST_F(ScopeWindow, HoverSetsTheCursorAndLeavingClearsIt) {
    start_linked();
    show();
    line(ramp(475, 1));
    frames(3);
    const ImRect plot = item("##spectrum_plot");
    host.hover(scope_window, Vec2f{plot.Min.x + plot.GetWidth() * 0.25f, plot.GetCenter().y});
    frames(3);
    EXPECT_TRUE(app->scope.cursor_shown);
    // The tolerance leaves room for the pointer landing on a whole pixel.
    EXPECT_NEAR(app->scope.cursor_fraction, 0.25f, 0.01f);
    host.hover(scope_window, Vec2f{2.0f, 2.0f});
    frames(3);
    EXPECT_FALSE(app->scope.cursor_shown);
}

// The plot is painted on the CPU at the size the window laid out, and painted again only when
// the line or the cursor moved: a frame that changes nothing uploads nothing.
TEST_F(ScopeWindow, SpectrumTextureHoldsThePlotPaintedAtItsLaidOutSize) {
    start_linked();
    show();
    line(ramp(475, 1));
    frames(3);
    // A reference, not a copy: the checks after the hover must see the state the later frames
    // leave.
    const SpectrumTexture& spectrum = app->scope.spectrum;
    ASSERT_TRUE(spectrum.handle);
    ASSERT_TRUE(spectrum.painted);
    const ImRect plot = item("##spectrum_plot");
    EXPECT_EQ(spectrum.painted->width, static_cast<int>(std::lround(plot.GetWidth())));
    EXPECT_EQ(spectrum.painted->height, static_cast<int>(std::lround(plot.GetHeight())));
    // Paints the plot afresh from the parameters the texture was last painted with and the line on
    // show, then compares the bytes. Both are read at each call, so the second call includes the
    // moved cursor. The sizes are compared first, so memcmp never runs past the shorter buffer.
    const auto matches_a_fresh_paint = [&] {
        std::vector<PackedRgba> expected;
        paint_spectrum(*spectrum.painted, app->scope.shown, expected);
        const std::span<const std::uint8_t> held = host.texture_pixels(spectrum.handle);
        return held.size() == expected.size() * 4 &&
               std::memcmp(held.data(), expected.data(), held.size()) == 0;
    };
    EXPECT_TRUE(matches_a_fresh_paint());

    // Taken once the picture has settled, with no new line or pointer move queued, so any rise in
    // the next frames would be a needless repaint.
    const int updates = host.texture(spectrum.handle)->updates;
    frames(3);
    EXPECT_EQ(host.texture(spectrum.handle)->updates, updates) << "nothing changed";

    host.hover(scope_window, Vec2f{plot.Min.x + plot.GetWidth() * 0.25f, plot.GetCenter().y});
    frames(3);
    EXPECT_GT(host.texture(spectrum.handle)->updates, updates) << "the cursor line moved";
    EXPECT_NEAR(spectrum.painted->cursor_fraction, 0.25f, 0.01f);
    EXPECT_TRUE(matches_a_fresh_paint());
}

} // namespace
} // namespace kovarel
