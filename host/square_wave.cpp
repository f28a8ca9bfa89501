// host/square_wave.cpp: drawing the speaker's square wave.
#include "host/square_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/machine/machine.h"

namespace host {

SquareWave::SquareWave(int sampleRate, int16_t amplitude) : rate_(sampleRate), amplitude_(amplitude) {}

uint64_t SquareWave::SampleIndex(uint64_t pitTime) const {
    // Split so that the product cannot overflow over a run of years.
    const uint64_t whole = pitTime / machine::kPitHz, part = pitTime % machine::kPitHz;
    return whole * uint64_t(rate_) + part * uint64_t(rate_) / machine::kPitHz;
}

double SquareWave::PhaseAt(uint64_t sample) const {
    if (frequency_ <= 0) return 0;
    const double cycles = startPhase_ + double(sample - toneStart_) * frequency_ / rate_;
    return cycles - std::floor(cycles);
}

void SquareWave::Change(uint64_t when, double frequency) { steps_.push_back({when, frequency}); }

void SquareWave::Skip(uint64_t until) {
    if (!Quiet()) return;
    started_ = true;
    nextSample_ = std::max(nextSample_, SampleIndex(until));
}

std::vector<int16_t> SquareWave::Render(uint64_t until) {
    const uint64_t end = SampleIndex(until);
    if (!started_) {
        started_ = true;
        nextSample_ = end;
    }
    std::vector<int16_t> out;
    if (end > nextSample_) out.reserve(size_t(end - nextSample_));
    for (; nextSample_ < end; ++nextSample_) {
        while (!steps_.empty() && SampleIndex(steps_.front().when) <= nextSample_) {
            startPhase_ = PhaseAt(nextSample_);
            toneStart_ = nextSample_;
            frequency_ = steps_.front().frequency;
            steps_.pop_front();
        }
        // Silence, and tones above what the rate can carry, leave the cone at rest.
        out.push_back(!Audible() ? int16_t(0) : PhaseAt(nextSample_) < 0.5 ? amplitude_ : int16_t(-amplitude_));
    }
    return out;
}

}  // namespace host
