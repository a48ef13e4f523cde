#include "platform/gui/input/input_queue.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/gui/input/key_map.h"

namespace kovarel {
namespace {

// What one frame's NewFrame sees after the queue was applied.
struct FrameView {
    bool space_down;
    bool left_down;
    float mouse_x;
    float wheel;
    std::u32string characters;
    bool events_left;
};

struct QueueCase {
    const char* name;
    std::vector<InputEvent> events;
    std::vector<FrameView> frames;
};

KeyChanged space(bool down) {
    return KeyChanged{ImGuiKey_Space, down, {}};
}
MouseButtonChanged left(bool down) {
    return MouseButtonChanged{0, down};
}

class InputQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        install_key_map(ImGui::GetIO());
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    // Applies the queue as a frame would, reads what ImGui sees, and clears the per-frame input.
    FrameView frame(InputQueue& queue) {
        ImGuiIO& io = ImGui::GetIO();
        const bool left_over = queue.apply_frame(io);
        FrameView view{io.KeysDown[ImGuiKey_Space],
                       io.MouseDown[0],
                       io.MousePos.x,
                       io.MouseWheel,
                       {},
                       left_over};
        for (ImWchar c : io.InputQueueCharacters)
            view.characters.push_back(c);
        io.InputQueueCharacters.resize(0);
        io.MouseWheel = 0.0f;
        return view;
    }

    ImGuiContext* context_ = nullptr;
};

TEST_F(InputQueueTest, AppliesAtMostOneTransitionPerKeyOrButtonPerFrame) {
    const QueueCase cases[] = {
        {"QuickSpacePressAndReleaseSpanTwoFrames",
         {space(true), space(false)},
         {{true, false, -FLT_MAX, 0, U"", true}, {false, false, -FLT_MAX, 0, U"", false}}},
        {"DifferentKeysAndButtonsShareAFrame",
         {space(true), left(true)},
         {{true, true, -FLT_MAX, 0, U"", false}}},
        {"ClickKeepsItsPositionAndReleasesNextFrame",
         {MouseMoved{{10, 5}}, left(true), MouseMoved{{30, 5}}, left(false), MouseMoved{{50, 5}}},
         {{false, true, 10, 0, U"", true},
          {false, false, 30, 0, U"", true},
          {false, false, 50, 0, U"", false}}},
        // Clicked, then the pointer moved away before the console drew again: the release is
        // still over the button it clicked.
        {"ReleaseIsSeenWhereItHappenedBeforeTheMoveAway",
         {MouseMoved{{10, 5}}, left(true), left(false), MouseMoved{{400, 5}}},
         {{false, true, 10, 0, U"", true},
          {false, false, 10, 0, U"", true},
          {false, false, 400, 0, U"", false}}},
        {"MovesWhileHeldShareAFrame",
         {left(true), MouseMoved{{10, 5}}, MouseMoved{{20, 5}}},
         {{false, true, -FLT_MAX, 0, U"", true}, {false, true, 20, 0, U"", false}}},
        {"WheelStepsAddUp",
         {WheelTurned{0, 1}, WheelTurned{0, 2}},
         {{false, false, -FLT_MAX, 3, U"", false}}},
        {"TextStaysInOrderAcrossAHeldBackKey",
         {TextEntered{"é"}, space(true), TextEntered{"a"}, space(false), TextEntered{"✈"}},
         {{true, false, -FLT_MAX, 0, U"éa", true}, {false, false, -FLT_MAX, 0, U"✈", false}}},
        {"LeavingTheWindowForgetsThePointer",
         {MouseMoved{{40, 40}}, MouseLeft{}},
         {{false, false, -FLT_MAX, 0, U"", false}}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImGuiIO& io = ImGui::GetIO();
        io.KeysDown[ImGuiKey_Space] = false;
        io.MouseDown[0] = false;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        InputQueue queue;
        for (const InputEvent& event : c.events)
            queue.push(event);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const FrameView seen = frame(queue);
            const FrameView& want = c.frames[i];
            EXPECT_EQ(seen.space_down, want.space_down);
            EXPECT_EQ(seen.left_down, want.left_down);
            EXPECT_EQ(seen.mouse_x, want.mouse_x);
            EXPECT_EQ(seen.wheel, want.wheel);
            EXPECT_EQ(seen.characters, want.characters);
            EXPECT_EQ(seen.events_left, want.events_left);
        }
        EXPECT_TRUE(queue.empty());
    }
}

TEST_F(InputQueueTest, KeyEventsCarryTheirModifiers) {
    InputQueue queue;
    queue.push(KeyChanged{ImGuiKey_C, true, KeyModifiers{true, false, false, false}});
    queue.apply_frame(ImGui::GetIO());
    EXPECT_TRUE(ImGui::GetIO().KeyCtrl);
    EXPECT_TRUE(ImGui::GetIO().KeysDown[ImGui::GetKeyIndex(ImGuiKey_C)]);
    queue.push(KeyChanged{ImGuiKey_C, false, KeyModifiers{}});
    queue.apply_frame(ImGui::GetIO());
    EXPECT_FALSE(ImGui::GetIO().KeyCtrl);
}

} // namespace
} // namespace kovarel
