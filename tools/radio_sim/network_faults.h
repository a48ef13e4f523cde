#pragma once
// The faults the simulator puts on its network side, as a lossy Wi-Fi link would: each datagram,
// in either direction, lost, duplicated or held back behind the next one by chance (a seeded
// generator), and everything dropped for a while on request ("drop-all SECONDS").
#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "radio_sim/network_radio.h"

namespace kovarel {

struct NetworkFaultRates {
    double loss_percent = 0;
    double duplicate_percent = 0;
    double reorder_percent = 0;
};

class NetworkFaults {
  public:
    // A datagram held back goes out at the latest this long after it was due.
    static constexpr std::chrono::milliseconds longest_hold{50};

    NetworkFaults(NetworkFaultRates rates, std::uint32_t seed) : rates_(rates), random_(seed) {}

    // What goes through now, for one datagram due now: none, it, it twice, or a held one too.
    std::vector<SimDatagram> pass(SimDatagram datagram, SimTime now);
    // Held datagrams whose time is up.
    std::vector<SimDatagram> release(SimTime now);
    std::optional<SimTime> next_release() const;
    void drop_all_until(SimTime until) { dropping_until_ = until; }
    bool dropping(SimTime now) const { return dropping_until_ && now < *dropping_until_; }

    std::uint64_t lost() const { return lost_; }

  private:
    bool chance(double percent);

    NetworkFaultRates rates_;
    std::mt19937 random_;
    std::optional<SimTime> dropping_until_;
    std::optional<std::pair<SimDatagram, SimTime>> held_;
    std::uint64_t lost_ = 0;
};

} // namespace kovarel
