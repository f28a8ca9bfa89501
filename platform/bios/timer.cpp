// platform/bios/timer.cpp: int 08h (the timer tick) and int 1Ah (time of day).
#include "platform/bios/bios.h"

namespace bios {

using machine::kDataSeg;
using machine::Machine;
using machine::Regs;

namespace {

// The data area after n ticks: the count, the midnight flag and the diskette motor's time-out.
void CountTicks(Machine& pc, uint64_t n) {
    auto& m = pc.mem;
    const uint32_t ticks = m.Dword(kDataSeg, kTickCount);
    const uint64_t toMidnight = ticks >= kTicksPerDay ? 1 : kTicksPerDay - ticks;
    if (n < toMidnight) {
        m.SetDword(kDataSeg, kTickCount, uint32_t(ticks + n));
    } else {
        m.SetDword(kDataSeg, kTickCount, uint32_t((n - toMidnight) % kTicksPerDay));
        m.SetByte(kDataSeg, kMidnight, 1);
    }
    const uint8_t motor = m.Byte(kDataSeg, 0x0040);
    if (motor != 0) {
        m.SetByte(kDataSeg, 0x0040, uint8_t(n < motor ? motor - n : 0));
        if (n >= motor) m.SetByte(kDataSeg, 0x003F, uint8_t(m.Byte(kDataSeg, 0x003F) & 0xF0));
    }
}

void TimerInterrupt(Machine& pc, Regs&) {
    CountTicks(pc, 1);
    Regs user;
    pc.Intr(0x1C, user);
    pc.Out8(0x20, 0x20);
}

// A vector that leads to a plain IRET: nobody answers that interrupt.
bool LeadsNowhere(Machine& pc, uint8_t vector) {
    const machine::FarPtr v = pc.GetVector(vector);
    return !v.IsNil() && !pc.HasHandler(v) && pc.mem.Read8(v.Linear()) == 0xCF;
}

// Many ticks at once, when int 08h is this BIOS's own and neither the user tick (1Ch) nor the idle
// call DOS makes while it waits (28h) is hooked: then nothing but the data area sees them.
bool QuietTicks(Machine& pc, machine::FarPtr own, uint64_t n) {
    if (pc.GetVector(0x08) != own || !LeadsNowhere(pc, 0x1C) || !LeadsNowhere(pc, 0x28)) return false;
    CountTicks(pc, n);
    return true;
}

uint8_t Bcd(unsigned v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

void TimeOfDay(Machine& pc, Regs& r) {
    auto& m = pc.mem;
    pc.Sti();
    switch (r.AH()) {
    case 0x00: {
        const uint32_t ticks = m.Dword(kDataSeg, kTickCount);
        r.cx = uint16_t(ticks >> 16);
        r.dx = uint16_t(ticks);
        r.SetAL(m.Byte(kDataSeg, kMidnight));
        m.SetByte(kDataSeg, kMidnight, 0);
        break;
    }
    case 0x01:
        m.SetDword(kDataSeg, kTickCount, (uint32_t(r.cx) << 16) | r.dx);
        m.SetByte(kDataSeg, kMidnight, 0);
        break;
    case 0x02: {  // the real-time clock, read from the same count
        const uint32_t seconds = HundredthsFromTicks(m.Dword(kDataSeg, kTickCount)) / 100;
        r.SetCH(Bcd(seconds / 3600));
        r.SetCL(Bcd(seconds / 60 % 60));
        r.SetDH(Bcd(seconds % 60));
        r.SetDL(0);
        r.SetCarry(false);
        break;
    }
    default:
        r.SetCarry(true);
        break;
    }
}

}  // namespace

// DOS and the BIOS agree that a day is 1,573,040 ticks, so 9:00:00 reads back as 9:00:00.00.
uint32_t TicksFromSeconds(uint32_t seconds) {
    return uint32_t((uint64_t(seconds) * kTicksPerDay + 43200) / 86400);
}

uint32_t HundredthsFromTicks(uint32_t ticks) {
    return uint32_t((uint64_t(ticks) * 8640000 + kTicksPerDay / 2) / kTicksPerDay);
}

void InstallTimerBios(Machine& pc, uint32_t bootTicks) {
    pc.mem.SetDword(kDataSeg, kTickCount, bootTicks);
    const machine::FarPtr tick = pc.AddPlatformService("int 08h", [&pc](Regs& r) { TimerInterrupt(pc, r); });
    pc.SetVector(0x08, tick);
    pc.SetQuietTicks([&pc, tick](uint64_t n) { return QuietTicks(pc, tick, n); });
    pc.SetVector(0x1A, pc.AddPlatformService("int 1Ah", [&pc](Regs& r) { TimeOfDay(pc, r); }));
}

}  // namespace bios
