#include "gui/scope/span_schedule_query.h"

#include <utility>

namespace kovarel {

SpanScheduleQuery::SpanScheduleQuery(EibiWindowReader reader, RedrawRequest redraw)
    : reader_(std::move(reader)), redraw_(std::move(redraw)),
      thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

SpanScheduleQuery::~SpanScheduleQuery() {
    thread_.request_stop();
    changed_.notify_all();
}

void SpanScheduleQuery::ask(FrequencyWindow window) {
    {
        std::lock_guard lock(mutex_);
        pending_ = window;
    }
    changed_.notify_all();
}

std::optional<SpanSchedule> SpanScheduleQuery::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(answer_, std::nullopt);
}

SpanSchedule SpanScheduleQuery::wait_for(FrequencyWindow window) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return answer_ && answer_->window == window && !pending_; });
    return *std::exchange(answer_, std::nullopt);
}

void SpanScheduleQuery::run(std::stop_token stop) {
    for (;;) {
        FrequencyWindow window;
        {
            std::unique_lock lock(mutex_);
            if (!changed_.wait(lock, stop, [&] { return pending_.has_value(); })) return;
            window = *std::exchange(pending_, std::nullopt);
        }
        std::vector<EibiEntry> entries = reader_ ? reader_(window) : std::vector<EibiEntry>{};
        {
            std::lock_guard lock(mutex_);
            // A newer request already waits: this answer is for a span no longer shown.
            if (pending_) continue;
            answer_ = SpanSchedule{window, std::move(entries)};
        }
        changed_.notify_all();
        if (redraw_) redraw_();
    }
}

} // namespace kovarel
