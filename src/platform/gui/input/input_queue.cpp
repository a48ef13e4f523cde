#include "platform/gui/input/input_queue.h"

#include <cfloat>
#include <set>
#include <utility>

#include <imgui.h>

#include "platform/gui/input/key_map.h"

namespace kovarel {
namespace {

void apply_modifiers(ImGuiIO& io, const KeyModifiers& m) {
    io.KeyCtrl = m.ctrl;
    io.KeyShift = m.shift;
    io.KeyAlt = m.alt;
    io.KeySuper = m.super;
}

// Keys and buttons share one set: buttons are stored as negative numbers.
int transition_slot(const InputEvent& event) {
    if (const auto* key = std::get_if<KeyChanged>(&event)) return key->key;
    if (const auto* button = std::get_if<MouseButtonChanged>(&event)) return -1 - button->button;
    return key_index_count;
}

} // namespace

void InputQueue::push(InputEvent event) {
    events_.push_back(std::move(event));
}

bool InputQueue::apply_frame(ImGuiIO& io) {
    std::set<int> changed;
    bool button_changed = false;
    while (!events_.empty()) {
        const InputEvent& event = events_.front();
        const int slot = transition_slot(event);
        if (slot != key_index_count && changed.count(slot) != 0) break;
        // A button is seen where it went down or up: a widget takes its click on the release
        // only while the pointer is over it, and a late frame would otherwise see the pointer
        // already moved on.
        const bool moves =
            std::holds_alternative<MouseMoved>(event) || std::holds_alternative<MouseLeft>(event);
        if (moves && button_changed) break;

        if (const auto* move = std::get_if<MouseMoved>(&event)) {
            io.MousePos = ImVec2(move->position.x, move->position.y);
        } else if (std::holds_alternative<MouseLeft>(event)) {
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        } else if (const auto* button = std::get_if<MouseButtonChanged>(&event)) {
            if (button->button >= 0 && button->button < IM_ARRAYSIZE(io.MouseDown)) {
                io.MouseDown[button->button] = button->down;
                changed.insert(slot);
                button_changed = true;
            }
        } else if (const auto* wheel = std::get_if<WheelTurned>(&event)) {
            io.MouseWheelH += wheel->horizontal;
            io.MouseWheel += wheel->vertical;
        } else if (const auto* key = std::get_if<KeyChanged>(&event)) {
            if (key->key >= 0 && key->key < key_index_count) {
                io.KeysDown[key->key] = key->down;
                changed.insert(slot);
            }
            apply_modifiers(io, key->modifiers);
        } else if (const auto* text = std::get_if<TextEntered>(&event)) {
            io.AddInputCharactersUTF8(text->utf8.c_str());
        } else if (const auto* focus = std::get_if<FocusChanged>(&event)) {
            io.AddFocusEvent(focus->focused);
            if (!focus->focused) apply_modifiers(io, KeyModifiers{});
        }
        events_.pop_front();
    }
    return !events_.empty();
}

} // namespace kovarel
