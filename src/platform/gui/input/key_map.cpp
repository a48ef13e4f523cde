#include "platform/gui/input/key_map.h"

#include <imgui.h>

namespace kovarel {

void install_key_map(ImGuiIO& io) {
    for (int key = 0; key < ImGuiKey_COUNT; ++key) {
        io.KeyMap[key] = key;
    }
}

} // namespace kovarel
