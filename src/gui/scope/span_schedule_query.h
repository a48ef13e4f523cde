#pragma once
// The EiBi schedule inside the spectrum's span, read off the GUI thread: a read may wait up to
// the store's busy timeout while an import writes the table, and the frame must not. One thread
// per console, asked for the latest span only: a dial swept across a band asks many windows,
// and only the last one matters.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "database/eibi_download.h" // RedrawRequest
#include "database/station_records.h"
#include "database/station_store.h" // EibiWindowReader
#include "radio/frequency_window.h"

namespace kovarel {

struct SpanSchedule {
    FrequencyWindow window;
    std::vector<EibiEntry> entries; // lowest frequency first
};

class SpanScheduleQuery {
  public:
    // `redraw` is called from the query's thread after each answer is ready.
    SpanScheduleQuery(EibiWindowReader reader, RedrawRequest redraw);
    ~SpanScheduleQuery(); // stops the thread; a read under way is waited for
    SpanScheduleQuery(const SpanScheduleQuery&) = delete;
    SpanScheduleQuery& operator=(const SpanScheduleQuery&) = delete;

    // GUI thread: asks for the schedule of a window, replacing a request not yet taken up.
    void ask(FrequencyWindow window);
    // GUI thread: the newest answer not yet taken, if any.
    std::optional<SpanSchedule> take();
    // Tests: blocks until an answer for `window` is ready, then takes it.
    SpanSchedule wait_for(FrequencyWindow window);

  private:
    void run(std::stop_token stop);

    EibiWindowReader reader_;
    RedrawRequest redraw_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<FrequencyWindow> pending_;
    std::optional<SpanSchedule> answer_;
    std::jthread thread_; // last: started once everything it uses exists
};

} // namespace kovarel
