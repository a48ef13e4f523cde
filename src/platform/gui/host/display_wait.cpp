#include "platform/gui/host/display_wait.h"

#include <cstdlib>

#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace kovarel {

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_X11)

std::shared_ptr<DisplayWait> DisplayWait::for_window(SDL_Window* window) {
    if (std::getenv("KOVAREL_SDL_WAIT") != nullptr) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return nullptr;
    const int ring_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (ring_fd < 0) return nullptr;
    std::shared_ptr<DisplayWait> wait(
        new DisplayWait(ConnectionNumber(info.info.x11.display), ring_fd));
    SDL_AddEventWatch(ring_on_quit, wait.get());
    return wait;
}

DisplayWait::~DisplayWait() {
    SDL_DelEventWatch(ring_on_quit, this);
    close(ring_fd_);
}

int DisplayWait::ring_on_quit(void* wait, SDL_Event* event) {
    if (event->type == SDL_QUIT) static_cast<DisplayWait*>(wait)->ring();
    return 1;
}

void DisplayWait::ring() {
    const std::uint64_t one = 1;
    // A full counter (never, at one ring a report) or an interrupted write still leaves it
    // readable or is tried again.
    while (write(ring_fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

DisplayWait::Woken DisplayWait::wait(std::optional<int> timeout_ms) {
    // Pumping reads every event Xlib holds; nothing between here and the poll reads the
    // connection again, so an event that comes later makes it readable.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return Woken::by_event;
    pollfd watched[2] = {{display_fd_, POLLIN, 0}, {ring_fd_, POLLIN, 0}};
    const int ready = poll(watched, 2, timeout_ms ? *timeout_ms : -1);
    if (ready == 0) return Woken::by_time;
    // A signal ends the poll; SDL's handler has marked its quit for the next pump.
    if (ready < 0) return Woken::by_ring;
    if (watched[1].revents & POLLIN) {
        std::uint64_t rings = 0;
        (void)read(ring_fd_, &rings, sizeof rings); // only empties the ring: it was readable
        return Woken::by_ring;
    }
    return Woken::by_event;
}

#else

std::shared_ptr<DisplayWait> DisplayWait::for_window(SDL_Window*) {
    return nullptr;
}
DisplayWait::~DisplayWait() = default;
int DisplayWait::ring_on_quit(void*, SDL_Event*) {
    return 1;
}
void DisplayWait::ring() {}
DisplayWait::Woken DisplayWait::wait(std::optional<int>) {
    return Woken::by_time;
}

#endif

} // namespace kovarel
