#include "platform/gui/textures/redraw_schedule.h"

#include <algorithm>

namespace kovarel {

namespace {
// Requests this close to one already kept share its frame.
constexpr auto same_frame_tolerance = std::chrono::milliseconds(1);
} // namespace

void RedrawSchedule::request_at(Clock::time_point when) {
    const auto at =
        std::lower_bound(deadlines_.begin(), deadlines_.end(), when - same_frame_tolerance);
    if (at != deadlines_.end() && *at <= when + same_frame_tolerance) return;
    deadlines_.insert(at, when);
}

bool RedrawSchedule::frame_due(Clock::time_point now) const {
    return now_requested_ || reports_requested_ || frames_after_input_ > 0 ||
           frames_after_window_input_ > 0 || (!deadlines_.empty() && deadlines_.front() <= now);
}

void RedrawSchedule::frame_started(Clock::time_point now) {
    const bool deadline_due = !deadlines_.empty() && deadlines_.front() <= now;
    const bool nothing_else = !now_requested_ && frames_after_input_ == 0 && !deadline_due;
    reports_only_ = reports_requested_ && frames_after_window_input_ == 0 && nothing_else;
    window_input_only_ = frames_after_window_input_ > 0 && nothing_else;
    now_requested_ = false;
    reports_requested_ = false;
    if (frames_after_input_ > 0) --frames_after_input_;
    if (frames_after_window_input_ > 0) --frames_after_window_input_;
    deadlines_.erase(deadlines_.begin(),
                     std::upper_bound(deadlines_.begin(), deadlines_.end(), now));
}

std::optional<RedrawSchedule::Clock::duration>
RedrawSchedule::wait_time(Clock::time_point now) const {
    if (frame_due(now)) return Clock::duration::zero();
    if (!deadlines_.empty()) return deadlines_.front() - now;
    return std::nullopt;
}

} // namespace kovarel
