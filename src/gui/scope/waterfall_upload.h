#pragma once
// The waterfall's texture: at most one upload per 33 ms, and only the rows that changed.
#include <chrono>

#include "gui/scope/scope_state.h"

namespace kovarel {

// The shortest time between two pictures of the scope: about 30 per second, whatever the line
// rate, so the spectrum window is drawn and swapped at most that often.
inline constexpr auto scope_picture_period = std::chrono::milliseconds(33);

// Once per frame while the spectrum window is shown, before it is drawn. When lines or colours
// changed and the period has passed since the last picture: the spectrum takes the smoothed
// line, and the texture takes the new rows (one row per line, the whole texture after a
// rebuild, a new size or more lines than it has rows); the texture is made, or made again at a
// new size, first. When the period has not passed, a frame is asked for when it will have.
// Returns true when a new picture was taken.
bool refresh_scope_picture(ScopeState& scope, ViewportHost& host, ConsoleInstant now);

// The ring's row areas to upload for `rows` new lines written above `head` in a ring of
// `depth` rows: one area, or two when they wrap past the last row. Each is {first row, count}.
struct RowSpan {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};
std::vector<RowSpan> new_row_spans(std::size_t head, std::size_t rows, std::size_t depth);

} // namespace kovarel
