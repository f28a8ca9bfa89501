// textkit/timer.h: the stopwatch on the BIOS tick count, the calibrated delay, and tones on the PC
// speaker.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"

namespace textkit {

// BIOS ticks in one day: the count goes back to 0 at midnight.
constexpr uint32_t kTicksPerDay = 1573040;

struct TimerState {
    uint32_t startTick = 0;
    uint16_t passesPerMs = 0;   // 0 until TimerCalibrate: TimerDelay then returns at once
};

TimerState& Timer(machine::Machine& pc);

void TimerInit(machine::Machine& pc);
uint32_t TimerRead(machine::Machine& pc);
void TimerStart(machine::Machine& pc);
uint32_t TimerElapsed(machine::Machine& pc);
void TimerCalibrate(machine::Machine& pc);
void TimerDelay(machine::Machine& pc, uint16_t ms);

// A tone until SndOff; 18 Hz and below are ignored.
void SndTone(machine::Machine& pc, uint16_t hz);
void SndOff(machine::Machine& pc);
// 880 Hz for 60 ms, 440 Hz for 60 ms, then silence. Its length comes from TimerDelay, so a program
// that has not run TimerInit hears only a click.
void SndTwoTone(machine::Machine& pc);

}  // namespace textkit
