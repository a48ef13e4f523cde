#pragma once
// How the simulated transceiver behaves, chosen when it is created.
#include <chrono>

#include "comm/radio_model.h"

namespace kovarel {

struct SimOptions {
    RadioModel model = radio_models[0];
    bool start_off = false;                       // wakes only on the power-on burst
    std::chrono::milliseconds wake_delay{1500};   // from the burst to answering
    bool echo = false;                            // repeat every received frame, as a shared bus does
    bool transceive = false;                      // broadcast frequency and mode changes
    double scope_rate = 10.0;                     // sweeps per second while the scope streams
};

} // namespace kovarel
