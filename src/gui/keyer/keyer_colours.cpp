#include "gui/keyer/keyer_colours.h"

namespace kovarel {

namespace {

constexpr KeyerColours dark_colours{
    .list_heading = {220, 220, 220},
    .editor_heading = {100, 200, 255},
    .slot_text = {255, 255, 255},
    .selected_slot = {0, 0, 0},
    .looping_slot = {0, 230, 118},
    .routed_to_codec = {0, 230, 118},
    .routed_elsewhere = {255, 152, 0},
    .stopped_status = {160, 160, 160},
    .transmit_status = {239, 83, 80},
    .listen_status = {102, 187, 106},
    .error_line = {255, 152, 0},
};

constexpr KeyerColours light_colours{
    .list_heading = {70, 70, 75},
    .editor_heading = {13, 71, 161},
    .slot_text = {30, 30, 35},
    .selected_slot = {255, 255, 255},
    .looping_slot = {0, 112, 45},
    .routed_to_codec = {0, 112, 45},
    .routed_elsewhere = {220, 100, 0},
    .stopped_status = {100, 100, 105},
    .transmit_status = {183, 28, 28},
    .listen_status = {46, 125, 50},
    .error_line = {255, 152, 0},
};

} // namespace

const KeyerColours& keyer_colours(Theme theme) {
    return theme == Theme::Light ? light_colours : dark_colours;
}

} // namespace kovarel
