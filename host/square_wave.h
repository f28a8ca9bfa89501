// host/square_wave.h: the PC speaker's sound as samples: a square wave that follows the timer's changes.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace host {

// Changes come in at virtual times (PIT clocks); samples are drawn up to a virtual time, so the
// sound keeps step with the virtual PC, whatever the host's timing.
class SquareWave {
public:
    explicit SquareWave(int sampleRate, int16_t amplitude = 6000);

    // From `when` on the speaker sounds `frequency` Hz; 0 is silence.
    void Change(uint64_t when, double frequency);
    // Samples from the last call up to virtual time `until` (the first call starts at `until`).
    std::vector<int16_t> Render(uint64_t until);
    // Silent now and no change waiting: what Render would give is all silence.
    bool Quiet() const { return steps_.empty() && !Audible(); }
    // Moves on to `until` as Render would, for a quiet wave, without drawing its silence.
    void Skip(uint64_t until);
    int SampleRate() const { return rate_; }

private:
    struct Step {
        uint64_t when;
        double frequency;
    };
    uint64_t SampleIndex(uint64_t pitTime) const;
    bool Audible() const { return frequency_ > 0 && frequency_ * 2 < rate_; }
    double PhaseAt(uint64_t sample) const;

    int rate_;
    int16_t amplitude_;
    bool started_ = false;
    uint64_t nextSample_ = 0;   // index of the next sample to draw
    double frequency_ = 0;
    // The wave's phase is counted from the sample where the tone began, so that it does not
    // drift by rounding over a long tone.
    uint64_t toneStart_ = 0;
    double startPhase_ = 0;     // in cycles, 0 to 1
    std::deque<Step> steps_;
};

}  // namespace host
