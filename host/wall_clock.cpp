// host/wall_clock.cpp: pacing virtual time by the wall clock.
#include "host/wall_clock.h"

namespace host {

int64_t NsFromPit(uint64_t pit) {
    const uint64_t whole = pit / machine::kPitHz, part = pit % machine::kPitHz;
    return int64_t(whole * 1'000'000'000ull + part * 1'000'000'000ull / machine::kPitHz);
}

void WallClock::Start(uint64_t virtualNow, int64_t wallNs) {
    virtualBase_ = virtualNow;
    wallBase_ = wallNs;
}

int64_t WallClock::LeadNs(uint64_t virtualNow, int64_t wallNs) {
    if (virtualNow < virtualBase_) Start(virtualNow, wallNs);
    const int64_t lead = NsFromPit(virtualNow - virtualBase_) - (wallNs - wallBase_);
    if (lead < -kMaxLagNs) {
        Start(virtualNow, wallNs);
        return 0;
    }
    return lead;
}

uint64_t WallClock::VirtualAt(int64_t wallNs) const {
    if (wallNs <= wallBase_) return virtualBase_;
    const uint64_t ns = uint64_t(wallNs - wallBase_);
    return virtualBase_ + ns / 1'000'000'000ull * machine::kPitHz + ns % 1'000'000'000ull * machine::kPitHz / 1'000'000'000ull;
}

int64_t WallClock::AheadNs(uint64_t virtualNow, int64_t wallNs) {
    const int64_t lead = LeadNs(virtualNow, wallNs);
    return lead > 0 ? lead : 0;
}

}  // namespace host
