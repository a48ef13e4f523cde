#pragma once
// Whether one window's picture must be drawn and swapped in this frame. Drawing and swapping a
// window costs milliseconds of CPU under a software renderer, and most frames change one small
// window (a meter) or none, so a window whose draw data matches the picture it last presented
// is left as it is on screen. What is on screen is lost or out of date when the window was
// exposed, resized or shown again: then it is drawn whatever its draw data.
#include <cstdint>
#include <optional>

namespace kovarel {

class PresentTracker {
  public:
    // The picture on screen can no longer be trusted (exposed, resized, shown, restored).
    void invalidate() { stale_ = true; }
    bool stale() const { return stale_; }

    // Whether a frame whose draw data has the fingerprint `picture` must be presented.
    bool needs_present(std::uint64_t picture) const {
        return stale_ || !last_ || *last_ != picture;
    }

    // The picture with this fingerprint is now on screen.
    void presented(std::uint64_t picture) {
        last_ = picture;
        stale_ = false;
    }

  private:
    std::optional<std::uint64_t> last_;
    bool stale_ = true;
};

} // namespace kovarel
