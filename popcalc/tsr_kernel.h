// popcalc/tsr_kernel.h: the resident kernel: stays in memory, hooks the timer, keyboard, disk,
// DOS-idle and multiplex interrupts, opens the pop-up when it is safe, and answers a later run
// through the multiplex interrupt.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/machine/machine.h"

namespace popcalc {

// TsrVars: the kernel's variables, kept in the program's code segment where every handler finds
// them whatever the interrupted program's segments are. Offsets of the fields, in this order.
struct TsrVars {
    static constexpr uint16_t kAt = 0x1000;   // above the run-time library's scratch area
    static constexpr uint16_t callTarget = 0;        // far pointer
    static constexpr uint16_t callResult = 4;        // two words
    static constexpr uint16_t popupStackSeg = 8;
    static constexpr uint16_t popupStackTop = 10;
    static constexpr uint16_t dataSeg = 12;
    static constexpr uint16_t extraSeg = 14;
    static constexpr uint16_t ownDta = 16;           // far pointer
    static constexpr uint16_t ownPsp = 20;
    static constexpr uint16_t popupRoutine = 22;
    static constexpr uint16_t hotMask = 24;
    static constexpr uint16_t hotScan = 26;          // byte; 80h: no key part
    static constexpr uint16_t multiplexId = 27;      // byte
    static constexpr uint16_t pending = 28;          // byte: ticks left for a request
    static constexpr uint16_t busy = 29;             // byte
    static constexpr uint16_t diskNesting = 30;      // byte
    static constexpr uint16_t inDosFlag = 31;        // far pointer
    static constexpr uint16_t oldInt08 = 35;         // far pointers, one for each hooked vector
    static constexpr uint16_t oldInt09 = 39;
    static constexpr uint16_t oldInt13 = 43;
    static constexpr uint16_t oldInt28 = 47;
    static constexpr uint16_t oldInt2F = 51;
    static constexpr uint16_t savedDta = 55;         // far pointer
    static constexpr uint16_t savedPsp = 59;
    static constexpr uint16_t savedStackSeg = 61;    // the interrupted program's stack is the host's
    static constexpr uint16_t savedStackPtr = 63;    // here: these two stay unused
    static constexpr uint16_t size = 65;
};

constexpr uint8_t kMultiplexId = 0xD4;
constexpr uint8_t kNoKeyPart = 0x80;

// Lays the kernel's routines out in the program's block. Every copy of the program does it first
// and in the same order, so a routine stands at the same offset in every copy.
void TsrInit(machine::Machine& pc);
// An address in the program's block for a routine of the program (the pop-up routine).
machine::FarPtr TsrRoutine(machine::Machine& pc, std::function<void(machine::Machine&)> routine);
// The offset of the hot-key setter's far entry, for TsrSetFarTarget.
uint16_t TsrHotKeySetter(machine::Machine& pc);

// Is a copy resident under id? When one answers, its code segment becomes the call target's.
bool TsrIsInstalled(machine::Machine& pc, uint8_t id);
// Stores the hot key into the copy whose code runs it.
void TsrSetHotKey(machine::Machine& pc, uint16_t mask, uint8_t scan);
// Hooks the vectors and stays resident with exit code 0; never returns.
[[noreturn]] void TsrInstall(machine::Machine& pc, uint16_t popupRoutine, uint16_t extraBytes);
// True when the five hooked vectors all still lead into the resident copy.
bool TsrVectorsOwned(machine::Machine& pc);
// Hands the resident copy's vectors back and frees its memory.
void TsrUninstall(machine::Machine& pc);

// A call into the resident copy: the words of the arguments, the 32-bit result.
using TsrCaller = uint32_t (*)(machine::Machine& pc, std::span<const uint16_t> arguments);
TsrCaller TsrSetFarTarget(machine::Machine& pc, uint16_t routineOffset);
uint32_t TsrCallResident(machine::Machine& pc, std::span<const uint16_t> arguments);

// Whether DOS is inside a call or handling a critical error.
bool TsrDosBusy(machine::Machine& pc);

// The handlers and the pop-up switch (public for the tests).
void TsrTimerIsr(machine::Machine& pc, machine::Regs& r);
void TsrKeyboardIsr(machine::Machine& pc, machine::Regs& r);
void TsrDiskIsr(machine::Machine& pc, machine::Regs& r);
void TsrIdleIsr(machine::Machine& pc, machine::Regs& r);
void TsrMultiplexIsr(machine::Machine& pc, machine::Regs& r);
void TsrPopUp(machine::Machine& pc, machine::Regs& r);

}  // namespace popcalc
