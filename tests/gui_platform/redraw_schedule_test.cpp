#include "platform/gui/textures/redraw_schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace kovarel {
namespace {

using Clock = RedrawSchedule::Clock;
using std::chrono::milliseconds;

const Clock::time_point t0{};

// One step of a scenario: what happens at `at`, then whether a frame is due and how long the
// loop may wait (none: until the next event).
struct Step {
    milliseconds at;
    std::function<void(RedrawSchedule&, Clock::time_point)> action;
    bool due;
    std::optional<milliseconds> wait;
};

struct ScheduleCase {
    const char* name;
    std::vector<Step> steps;
};

auto nothing = [](RedrawSchedule&, Clock::time_point) {};
auto draw = [](RedrawSchedule& s, Clock::time_point now) { s.frame_started(now); };
auto input = [](RedrawSchedule& s, Clock::time_point) { s.input_arrived(); };
auto now_request = [](RedrawSchedule& s, Clock::time_point) { s.request_now(); };
auto after = [](int ms) {
    return [ms](RedrawSchedule& s, Clock::time_point now) { s.request_at(now + milliseconds(ms)); };
};

TEST(RedrawScheduleTest, DrawsOnlyForInputAndRequests) {
    const ScheduleCase cases[] = {
        {"IdleWaitsForEvents", {{milliseconds(0), nothing, false, std::nullopt}}},
        {"InputGivesThreeFrames",
         {{milliseconds(0), input, true, milliseconds(0)},
          {milliseconds(1), draw, true, milliseconds(0)},
          {milliseconds(2), draw, true, milliseconds(0)},
          {milliseconds(3), draw, false, std::nullopt}}},
        {"RequestNowGivesOneFrame",
         {{milliseconds(0), now_request, true, milliseconds(0)},
          {milliseconds(1), draw, false, std::nullopt}}},
        {"DelayedRequestWaitsItsTime",
         {{milliseconds(0), after(100), false, milliseconds(100)},
          {milliseconds(40), nothing, false, milliseconds(60)},
          {milliseconds(100), nothing, true, milliseconds(0)},
          {milliseconds(101), draw, false, std::nullopt}}},
        {"EarlierDelayWins",
         {{milliseconds(0), after(150), false, milliseconds(150)},
          {milliseconds(0), after(10), false, milliseconds(10)},
          {milliseconds(0), after(50), false, milliseconds(10)}}},
        {"LaterRequestOutlivesAnEarlierOne",
         {{milliseconds(0), after(60000), false, milliseconds(60000)},
          {milliseconds(0), after(120), false, milliseconds(120)},
          {milliseconds(120), draw, false, milliseconds(59880)},
          {milliseconds(60000), nothing, true, milliseconds(0)},
          {milliseconds(60001), draw, false, std::nullopt}}},
        {"RequestsWithinAMillisecondShareAFrame",
         {{milliseconds(0), after(100), false, milliseconds(100)},
          {milliseconds(1), after(100), false, milliseconds(99)},
          {milliseconds(101), draw, false, std::nullopt}}},
        {"FrameBeforeTheDeadlineKeepsIt",
         {{milliseconds(0), after(100), false, milliseconds(100)},
          {milliseconds(10), now_request, true, milliseconds(0)},
          {milliseconds(20), draw, false, milliseconds(80)}}},
        {"RequestDuringAFrameSurvivesIt",
         {{milliseconds(0), input, true, milliseconds(0)},
          {milliseconds(0),
           [](RedrawSchedule& s, Clock::time_point now) {
               s.frame_started(now);
               s.frame_started(now);
               s.frame_started(now);
               s.request_now();
           },
           true, milliseconds(0)}}},
    };
    for (const ScheduleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawSchedule schedule;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            const Clock::time_point now = t0 + step.at;
            step.action(schedule, now);
            EXPECT_EQ(schedule.frame_due(now), step.due);
            const auto wait = schedule.wait_time(now);
            ASSERT_EQ(wait.has_value(), step.wait.has_value());
            if (wait) {
                EXPECT_EQ(std::chrono::duration_cast<milliseconds>(*wait), *step.wait);
            }
        }
    }
}

} // namespace
} // namespace kovarel

namespace kovarel {
namespace {

// A frame counts as the reports' alone only when nothing else made it due.
TEST(RedrawSchedule, FrameForReportsOnlyWhenNothingElseBroughtIt) {
    using std::chrono::milliseconds;
    using Clock = RedrawSchedule::Clock;
    const Clock::time_point t0{};
    struct ReportCase {
        const char* name;
        std::function<void(RedrawSchedule&)> before; // requests made before the frame, at t0
        Clock::time_point frame_at;
        bool reports_only;
    };
    const std::vector<ReportCase> cases{
        {"ReportsAlone", [](RedrawSchedule& s) { s.request_for_reports(); }, t0, true},
        {"ReportsAndInput",
         [](RedrawSchedule& s) {
             s.request_for_reports();
             s.input_arrived();
         },
         t0, false},
        {"ReportsAndRequestForNow",
         [](RedrawSchedule& s) {
             s.request_for_reports();
             s.request_now();
         },
         t0, false},
        {"ReportsWhenATimedRequestFallsDue",
         [&](RedrawSchedule& s) {
             s.request_at(t0 + milliseconds(5));
             s.request_for_reports();
         },
         t0 + milliseconds(5), false},
        {"ReportsBeforeATimedRequest",
         [&](RedrawSchedule& s) {
             s.request_at(t0 + milliseconds(50));
             s.request_for_reports();
         },
         t0 + milliseconds(5), true},
        {"RequestForNowAlone", [](RedrawSchedule& s) { s.request_now(); }, t0, false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawSchedule schedule;
        c.before(schedule);
        ASSERT_TRUE(schedule.frame_due(c.frame_at));
        schedule.frame_started(c.frame_at);
        EXPECT_EQ(schedule.reports_only(), c.reports_only);
    }
    // Consumed by the frame: the next one, asked for otherwise, is a whole frame.
    RedrawSchedule schedule;
    schedule.request_for_reports();
    schedule.frame_started(t0);
    EXPECT_FALSE(schedule.frame_due(t0));
    schedule.request_now();
    schedule.frame_started(t0);
    EXPECT_FALSE(schedule.reports_only());
}

} // namespace
} // namespace kovarel

namespace kovarel {
namespace {

// A frame counts as brought by input to floating windows alone while one of those windows is
// within its frames after input and nothing but the link's reports came with it.
TEST(RedrawSchedule, FrameForWindowInputOnlyWhenNothingElseBroughtIt) {
    using std::chrono::milliseconds;
    using Clock = RedrawSchedule::Clock;
    const Clock::time_point t0{};
    struct InputCase {
        const char* name;
        std::function<void(RedrawSchedule&)> before; // made before the frame, at t0
        Clock::time_point frame_at;
        bool window_input_only;
        bool reports_only;
    };
    const std::vector<InputCase> cases{
        {"WindowInputAlone", [](RedrawSchedule& s) { s.window_input_arrived(); }, t0, true, false},
        {"WindowInputAndReports",
         [](RedrawSchedule& s) {
             s.window_input_arrived();
             s.request_for_reports();
         },
         t0, true, false},
        {"WindowInputAndMainWindowInput",
         [](RedrawSchedule& s) {
             s.window_input_arrived();
             s.input_arrived();
         },
         t0, false, false},
        {"WindowInputAndRequestForNow",
         [](RedrawSchedule& s) {
             s.window_input_arrived();
             s.request_now();
         },
         t0, false, false},
        {"WindowInputWhenATimedRequestFallsDue",
         [&](RedrawSchedule& s) {
             s.request_at(t0 + milliseconds(5));
             s.window_input_arrived();
         },
         t0 + milliseconds(5), false, false},
        {"ReportsAlone", [](RedrawSchedule& s) { s.request_for_reports(); }, t0, false, true},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawSchedule schedule;
        c.before(schedule);
        ASSERT_TRUE(schedule.frame_due(c.frame_at));
        schedule.frame_started(c.frame_at);
        EXPECT_EQ(schedule.window_input_only(), c.window_input_only);
        EXPECT_EQ(schedule.reports_only(), c.reports_only);
    }
    // The window's frames after input run out like the main window's.
    RedrawSchedule schedule;
    schedule.window_input_arrived();
    for (int frame = 0; frame < RedrawSchedule::redraw_frames_after_input; ++frame) {
        ASSERT_TRUE(schedule.frame_due(t0)) << frame;
        schedule.frame_started(t0);
        EXPECT_TRUE(schedule.window_input_only()) << frame;
    }
    EXPECT_FALSE(schedule.frame_due(t0));
}

} // namespace
} // namespace kovarel
