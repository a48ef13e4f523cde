#pragma once
// When the host draws: on a request for now, when a requested delay has run out, and for a few
// frames after input (so hover and release effects settle). Nothing else wakes the loop, so an
// idle console costs no CPU.
#include <chrono>
#include <optional>
#include <vector>

namespace kovarel {

class RedrawSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    // Frames drawn after each piece of input.
    static constexpr int redraw_frames_after_input = 3;

    void request_now() { now_requested_ = true; }
    // The link worker's reports: due now, like request_now, but told apart by reports_only.
    void request_for_reports() { reports_requested_ = true; }
    void request_at(Clock::time_point when);
    void input_arrived() { frames_after_input_ = redraw_frames_after_input; }
    // Input that one floating window takes (its pointer, keys, focus, size): due like any
    // input, but told apart by window_input_only, as only that window needs building.
    void window_input_arrived() { frames_after_window_input_ = redraw_frames_after_input; }

    // Whether a frame is due at `now`.
    bool frame_due(Clock::time_point now) const;

    // Consumes what made this frame due; call before the frame runs, so requests made during
    // the frame are kept for the next one.
    void frame_started(Clock::time_point now);

    // Whether the frame last started was brought by the link worker's reports alone: no input,
    // no request for now and no timed request fell due with it.
    bool reports_only() const { return reports_only_; }

    // Whether the frame last started was brought by input to floating windows (within its
    // frames after input) and by the link worker's reports, and nothing else.
    bool window_input_only() const { return window_input_only_; }

    // How long the loop may wait for events: zero when a frame is due, none when nothing is
    // pending (wait for the next event).
    std::optional<Clock::duration> wait_time(Clock::time_point now) const;

  private:
    bool now_requested_ = false;
    bool reports_requested_ = false;
    bool reports_only_ = false;
    bool window_input_only_ = false;
    int frames_after_input_ = 0;
    int frames_after_window_input_ = 0;
    // Every timed request is kept until it falls due, earliest first: a panel asking once for
    // the next minute is not forgotten when a spinner's shorter request fires first.
    std::vector<Clock::time_point> deadlines_;
};

} // namespace kovarel
