#include "platform/gui/redraw_schedule.h"

namespace kovarel {

void RedrawSchedule::request_at(Clock::time_point when) {
    if (!deadline_ || when < *deadline_) deadline_ = when;
}

bool RedrawSchedule::frame_due(Clock::time_point now) const {
    return now_requested_ || frames_after_input_ > 0 || (deadline_ && *deadline_ <= now);
}

void RedrawSchedule::frame_started(Clock::time_point now) {
    now_requested_ = false;
    if (frames_after_input_ > 0) --frames_after_input_;
    if (deadline_ && *deadline_ <= now) deadline_.reset();
}

std::optional<RedrawSchedule::Clock::duration>
RedrawSchedule::wait_time(Clock::time_point now) const {
    if (frame_due(now)) return Clock::duration::zero();
    if (deadline_) return *deadline_ - now;
    return std::nullopt;
}

} // namespace kovarel
