#pragma once
// The instants the link worker wakes at on its own: one grid of read passes from its start,
// the polls riding on it. Each wake-up costs the kernel more than the pass itself, so polls of
// different periods share passes instead of each waking the worker a little apart.
#include "comm/link_clock.h"

namespace kovarel {

// The first instant after `now` of the grid that steps by `step` from `origin`.
constexpr LinkTime grid_instant_after(LinkTime origin, milliseconds step, LinkTime now) {
    if (now < origin) return origin;
    return origin + step * ((now - origin) / step + 1);
}

// When a poll sent at `now`, due since `due`, is due next: its period on from the last due
// instant, so that it keeps its rate on average wherever the pass that carries it falls; the
// instants missed (while the radio wakes or transmits) are not made up.
constexpr LinkTime next_due(LinkTime due, milliseconds period, LinkTime now) {
    if (now < due) return due;
    return due + period * ((now - due) / period + 1);
}

} // namespace kovarel
