// host/wall_clock.h: virtual time held to the wall clock, for the window.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace host {

// Pairs a virtual time with a wall-clock reading and says how far the virtual PC has run ahead.
// When the host falls far behind (a long computation, a stopped process) the pairing moves on
// instead of letting the virtual PC rush to catch up; a window that slept while its program waited
// for input stays within this and catches up.
class WallClock {
public:
    static constexpr int64_t kMaxLagNs = 250'000'000;

    void Start(uint64_t virtualNow, int64_t wallNs);
    // Nanoseconds to wait until virtual time `virtualNow` is due on the wall clock (0 when it is).
    int64_t AheadNs(uint64_t virtualNow, int64_t wallNs);
    // The same, negative while the virtual PC is behind the wall clock.
    int64_t LeadNs(uint64_t virtualNow, int64_t wallNs);
    // The virtual time that is due at the wall-clock reading.
    uint64_t VirtualAt(int64_t wallNs) const;

private:
    uint64_t virtualBase_ = 0;
    int64_t wallBase_ = 0;
};

int64_t NsFromPit(uint64_t pit);

}  // namespace host
