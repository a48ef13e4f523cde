// The GUI thread's wait on X ends for a quit that does not come through the X connection: a
// quit event pushed by another thread.
#include "platform/gui/host/display_wait.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace kovarel {
namespace {

// Whether the thread is blocked in poll (or ppoll), read from the kernel's record of it.
bool in_poll(pid_t thread) {
    std::ifstream record("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string number;
    record >> number;
    return number == std::to_string(SYS_poll) || number == std::to_string(SYS_ppoll);
}

class DisplayWaitQuit : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("wait", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        wait = DisplayWait::for_window(window);
        ASSERT_TRUE(wait) << "no X11 wait for the window";
        SDL_Event event;
        while (wait->wait(0) == DisplayWait::Woken::by_event)
            while (SDL_PollEvent(&event) == 1) {
            }
    }
    void TearDown() override {
        wait.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Runs `quit` on another thread once this one waits in poll; what ended the wait, and
    // whether SDL's queue then holds a quit.
    std::pair<DisplayWait::Woken, bool> wait_for(const std::function<void()>& quit) {
        const pid_t waiting = static_cast<pid_t>(syscall(SYS_gettid));
        std::thread other([&] {
            while (!in_poll(waiting))
                std::this_thread::yield();
            quit();
        });
        // A minute: a wait that misses the quit ends by its time, which the caller sees.
        const DisplayWait::Woken woken = wait->wait(60'000);
        other.join();
        bool quit_queued = false;
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1)
            quit_queued |= event.type == SDL_QUIT;
        return {woken, quit_queued};
    }

    SDL_Window* window = nullptr;
    std::shared_ptr<DisplayWait> wait;
};

TEST_F(DisplayWaitQuit, AQuitPushedByAnotherThreadEndsTheWait) {
    const auto [woken, quit] = wait_for([] {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    });
    EXPECT_EQ(woken, DisplayWait::Woken::by_ring);
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace kovarel
