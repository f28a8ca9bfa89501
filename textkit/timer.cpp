// textkit/timer.cpp: the stopwatch on the BIOS tick count and the delay loop calibrated against it.
#include "textkit/timer.h"

namespace textkit {

namespace {

using machine::FarPtr;
using machine::Machine;

// One pass of the delay loop (a busy count of four and a compare) on the machine the virtual PC
// stands for: about a 12 MHz AT.
constexpr uint64_t kPassNanoseconds = 2000;
constexpr uint32_t kMaxPasses = 65535;
constexpr uint16_t kMsPerTick = 55;
constexpr FarPtr kTickLowByte{0x006C, machine::kDataSeg};
constexpr FarPtr kFirstVectorByte{0x0000, 0x0000};   // never changes while a program waits

// Runs up to `passes` passes, looking at the watched byte after every `batch` of them; returns the
// passes run before the byte differed from its value at the start.
uint32_t DelayLoop(Machine& pc, uint32_t passes, FarPtr watched, uint32_t batch) {
    const uint8_t remembered = pc.mem.Byte(watched);
    uint32_t ran = 0;
    while (ran < passes) {
        const uint32_t n = batch < passes - ran ? batch : passes - ran;
        pc.Delay(n * kPassNanoseconds);
        ran += n;
        if (pc.mem.Byte(watched) != remembered) break;
    }
    return ran;
}

}  // namespace

TimerState& Timer(Machine& pc) { return pc.State<TimerState>(); }

void TimerInit(Machine& pc) { TimerCalibrate(pc); }

// The two words of the count belong together: an interrupt cannot come between them.
uint32_t TimerRead(Machine& pc) {
    pc.Idle();
    pc.Cli();
    const uint32_t ticks = pc.mem.Dword(machine::kDataSeg, 0x006C);
    pc.Sti();
    return ticks;
}

void TimerStart(Machine& pc) { Timer(pc).startTick = TimerRead(pc); }

uint32_t TimerElapsed(Machine& pc) {
    const uint32_t now = TimerRead(pc), start = Timer(pc).startTick;
    return now >= start ? now - start : now + kTicksPerDay - start;
}

void TimerCalibrate(Machine& pc) {
    pc.Sti();
    DelayLoop(pc, 2 * kMaxPasses, kTickLowByte, 1);   // to the start of a tick
    const uint32_t passes = DelayLoop(pc, kMaxPasses, kTickLowByte, 1);
    Timer(pc).passesPerMs = uint16_t(passes / kMsPerTick);
}

void TimerDelay(Machine& pc, uint16_t ms) {
    const uint16_t perMs = Timer(pc).passesPerMs;
    if (ms == 0 || perMs == 0) return;
    DelayLoop(pc, uint32_t(ms) * perMs, kFirstVectorByte, perMs);
}

}  // namespace textkit
