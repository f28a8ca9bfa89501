// platform/bios/bios.h: the BIOS services of the virtual PC and its data area at 0040h.
#pragma once

#include <cstdint>

#include "platform/devices/disk.h"
#include "platform/machine/machine.h"

namespace bios {

// Offsets in the data area at 0040h.
constexpr uint16_t kEquipment = 0x0010;
constexpr uint16_t kMemorySizeKb = 0x0013;
constexpr uint16_t kShiftFlags = 0x0017;
constexpr uint16_t kShiftFlags2 = 0x0018;
constexpr uint16_t kAltKeypad = 0x0019;
constexpr uint16_t kBufferHead = 0x001A;
constexpr uint16_t kBufferTail = 0x001C;
constexpr uint16_t kBufferStart = 0x0080;
constexpr uint16_t kBufferEnd = 0x0082;
constexpr uint16_t kTickCount = 0x006C;
constexpr uint16_t kMidnight = 0x0070;
constexpr uint16_t kBreakFlag = 0x0071;
constexpr uint16_t kPrinterBase = 0x0008;
constexpr uint16_t kKbdFlags3 = 0x0096;
constexpr uint16_t kKbdLeds = 0x0097;

// Bits of 40:17h.
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kScrollOn = 0x10, kNumOn = 0x20, kCapsOn = 0x40, kInsertOn = 0x80;

constexpr uint32_t kTicksPerDay = 0x1800B0;  // 1,573,040

// Lays out the data area and installs int 08h, 09h, 11h, 12h, 16h, 1Ah (and the IRET defaults).
void InstallCoreBios(machine::Machine& pc, uint32_t bootTicks);

// int 13h on the disk units, with the equipment word's diskette bits; int 17h on the printer ports.
void InstallDiskBios(machine::Machine& pc, devices::DiskUnits& units);
void InstallPrinterBios(machine::Machine& pc);

// Time of day in ticks for a clock reading of seconds since midnight, as DOS and the BIOS count.
uint32_t TicksFromSeconds(uint32_t seconds);
uint32_t HundredthsFromTicks(uint32_t ticks);

// Keyboard services, also used by the host to see whether the buffer has room.
bool KeyBufferEmpty(machine::Machine& pc);
// Caps Lock and Num Lock, for a front end whose own keyboard holds the locks: set, with their
// lights, as if the keys had been pressed so.
struct LockKeys {
    bool capsLock = false;
    bool numLock = false;
};
LockKeys GetLockKeys(machine::Machine& pc);
void SetLockKeys(machine::Machine& pc, LockKeys locks);
// The key word as int 16h 10h would return it and 00h would (0 if 00h drops it).
uint16_t StandardKeyWord(uint16_t stored, bool& valid);
uint16_t ExtendedKeyWord(uint16_t stored);

}  // namespace bios
