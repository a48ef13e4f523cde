#pragma once
// Where the remembered windows open when nothing is stored, and where "Recentrer 🚨" puts them
// back. The catalogue's default sizes are older than the windows' minimum sizes (the VFO is
// 280 wide by default and 460 at least), so the windows would grow into one another at the
// catalogue's places: the working set is laid out here from the sizes the windows really take.
#include "gui/app/window_catalogue.h"

namespace kovarel {

// Space between two neighbouring windows, points.
inline constexpr float first_run_gap = 20.0f;
// Room left below a window for its title bar and frame: a position is the frame's top-left but
// a size is the inner size, and a title bar is 20 to 32 points high on the usual desktops.
inline constexpr float title_bar_allowance = 32.0f;

struct WindowGeometry {
    Vec2f position; // outer top-left
    Vec2f size;     // inner size

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The size the window takes when asked for its default one: the larger of default and minimum
// along each axis.
Vec2f effective_default_size(const WindowEntry& entry);

// The first-run windows left to right from the VFO's place, each at its effective size with a
// gap between them, and the spectrum below the row; every other window at the catalogue's place
// and size.
WindowGeometry first_run_geometry(WindowId id);

} // namespace kovarel
