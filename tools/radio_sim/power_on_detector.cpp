#include "radio_sim/power_on_detector.h"

namespace kovarel {

bool PowerOnDetector::feed(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        if (matched_ > 0) {
            if (b == tail_[matched_]) {
                if (++matched_ == tail_.size()) {
                    reset();
                    return true;
                }
                continue;
            }
            matched_ = 0; // the byte may still start a new run
        }
        if (b == 0xFE) {
            ++fe_run_;
            continue;
        }
        matched_ = (b == tail_[0] && fe_run_ >= power_on_preamble) ? 1 : 0;
        fe_run_ = 0;
    }
    return false;
}

} // namespace kovarel
