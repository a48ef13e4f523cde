/*
 * Seeded draws lose, double or park each datagram; a parked one waits in a single slot until a
 * later datagram gets through and pulls it out behind itself, or until release() finds its time is
 * up.
 */
#include "radio_sim/network_faults.h"

namespace kovarel {

bool NetworkFaults::chance(double percent) {
    if (percent <= 0) return false;
    return std::uniform_real_distribution<double>(0, 100)(random_) < percent;
}

std::vector<SimDatagram> NetworkFaults::pass(SimDatagram datagram, SimTime now) {
    std::vector<SimDatagram> out;
    if (dropping(now) || chance(rates_.loss_percent)) {
        ++lost_;
        return out;
    }
    // A full slot skips the reorder draw, so a second datagram is never held.
    if (!held_ && chance(rates_.reorder_percent)) {
        held_.emplace(std::move(datagram), now + longest_hold);
        return out;
    }
    if (chance(rates_.duplicate_percent)) out.push_back(datagram);
    out.push_back(std::move(datagram));
    if (held_) {
        out.push_back(std::move(held_->first));
        held_.reset();
    }
    return out;
}

std::vector<SimDatagram> NetworkFaults::release(SimTime now) {
    std::vector<SimDatagram> out;
    if (held_ && now >= held_->second) {
        // A hold that ends during a drop-all is discarded.
        if (!dropping(now)) out.push_back(std::move(held_->first));
        held_.reset();
    }
    return out;
}

std::optional<SimTime> NetworkFaults::next_release() const {
    if (!held_) return std::nullopt;
    return held_->second;
}

} // namespace kovarel
