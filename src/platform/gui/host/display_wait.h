#pragma once
// The GUI thread's wait for its windows' next event or a wake-up from another thread. SDL wakes
// a waiting thread by sending the X server a message for itself, which the X server then sends
// back: a round through the X server for every report of the link. On X11 the wait here polls
// the X connection and a counter of our own (an eventfd) instead: a wake-up is one write.
// Where that cannot be had (another video driver, another system), `for_window` gives nothing
// and SDL's own wait and events are used.
// A quit event pushed by another thread reaches SDL's queue without a word on the X
// connection: it rings the counter too, so the wait ends for it.
#include <memory>
#include <optional>

#include <SDL.h>

namespace kovarel {

class DisplayWait {
  public:
    static std::shared_ptr<DisplayWait> for_window(SDL_Window* window);
    ~DisplayWait();
    DisplayWait(const DisplayWait&) = delete;
    DisplayWait& operator=(const DisplayWait&) = delete;

    // From any thread: the wait in progress, or the next one, returns.
    void ring();

    enum class Woken { by_event, by_ring, by_time };
    // Takes the windows' events into SDL's queue, then, when none is there, waits up to
    // `timeout_ms` (for ever without one) for the next event or ring; says which ended it.
    Woken wait(std::optional<int> timeout_ms);

  private:
    DisplayWait(int display_fd, int ring_fd) : display_fd_(display_fd), ring_fd_(ring_fd) {}
    static int ring_on_quit(void* wait, SDL_Event* event);
    int display_fd_;
    int ring_fd_;
};

} // namespace kovarel
