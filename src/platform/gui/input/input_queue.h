#pragma once
// Input of one native window, queued between frames and handed to its ImGui context frame by
// frame. ImGui 1.86 reads key and button states once per frame, so a press and a release that
// arrive between two frames would cancel out: the queue applies at most one transition per key
// or button per frame and keeps the rest for the next frames. A pointer move after a button's
// transition waits for the next frame too, so the frame sees the button where it changed.
#include <deque>
#include <string>
#include <variant>

#include "platform/gui/viewport_host.h"

struct ImGuiIO;

namespace kovarel {

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

struct MouseMoved {
    Vec2f position; // in the window's client area, points
};
struct MouseLeft {};
struct MouseButtonChanged {
    int button = 0; // 0 left, 1 right, 2 middle, 3 and 4 extra
    bool down = false;
};
struct WheelTurned {
    float horizontal = 0.0f;
    float vertical = 0.0f;
};
struct KeyChanged {
    int key = 0; // index into io.KeysDown, see key_map.h
    bool down = false;
    KeyModifiers modifiers;
};
struct TextEntered {
    std::string utf8;
};
struct FocusChanged {
    bool focused = false;
};

using InputEvent = std::variant<MouseMoved, MouseLeft, MouseButtonChanged, WheelTurned, KeyChanged,
                                TextEntered, FocusChanged>;

class InputQueue {
  public:
    void push(InputEvent event);

    // Applies queued events in order to `io`, stopping before the first one that would change a
    // key or a mouse button already changed in this call, or move the pointer after a button
    // changed in this call. Returns true when events are left.
    bool apply_frame(ImGuiIO& io);

    bool empty() const { return events_.empty(); }

  private:
    std::deque<InputEvent> events_;
};

} // namespace kovarel
