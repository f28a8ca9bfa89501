// popcalc/tsr_kernel.cpp: the resident kernel: installation, the five handlers, the safe pop-up,
// the multiplex service, calls into the resident copy and removal.
#include "popcalc/tsr_kernel.h"

#include <algorithm>

#include "platform/runtime/cmdline.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "platform/runtime/state.h"
#include "popcalc/calc_main.h"

namespace popcalc {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

namespace {

static_assert(TsrVars::kAt >= rt::kScratchEnd, "the kernel's variables lie above the library's scratch area");

constexpr uint8_t kHooked[] = {0x08, 0x09, 0x13, 0x28, 0x2F};
constexpr uint16_t kOldVector[] = {TsrVars::oldInt08, TsrVars::oldInt09, TsrVars::oldInt13, TsrVars::oldInt28,
                                   TsrVars::oldInt2F};
constexpr size_t kTimer = 0, kKeyboard = 1, kDisk = 2, kIdle = 3, kMultiplex = 4;
constexpr uint8_t kRequestTicks = 9;        // about half a second for DOS and the disk to come free
constexpr uint16_t kFrameBytes = 64;        // the arguments of a call into the resident copy
constexpr uint16_t kKeyboardFlags = 0x0017;
constexpr uint16_t kPspEnvironment = 0x2C;
constexpr uint8_t kInstalledCheck = 0xAA, kCodeSegment = 0xBB;

// Where TsrInit laid the kernel's routines out.
struct TsrCode {
    FarPtr handlers[5];
    FarPtr setter;
};

// The variables of one copy, read and written in its code segment.
class Vars {
public:
    Vars(machine::Memory& m, uint16_t seg) : m_(m), seg_(seg) {}
    uint16_t Seg() const { return seg_; }
    uint8_t Byte(uint16_t field) { return m_.Byte(seg_, uint16_t(TsrVars::kAt + field)); }
    void SetByte(uint16_t field, uint8_t v) { m_.SetByte(seg_, uint16_t(TsrVars::kAt + field), v); }
    uint16_t Word(uint16_t field) { return m_.Word(seg_, uint16_t(TsrVars::kAt + field)); }
    void SetWord(uint16_t field, uint16_t v) { m_.SetWord(seg_, uint16_t(TsrVars::kAt + field), v); }
    FarPtr Far(uint16_t field) { return m_.Far(machine::Memory::Lin(seg_, uint16_t(TsrVars::kAt + field))); }
    void SetFar(uint16_t field, FarPtr p) { m_.SetFar(machine::Memory::Lin(seg_, uint16_t(TsrVars::kAt + field)), p); }

private:
    machine::Memory& m_;
    uint16_t seg_;
};

Vars Own(Machine& pc) { return Vars(pc.mem, rt::DataSeg(pc)); }
Vars Resident(Machine& pc) { return Vars(pc.mem, Own(pc).Far(TsrVars::callTarget).seg); }

FarPtr GetDta(Machine& pc) {
    const Regs r = rt::Dos(pc, 0x2F00);
    return FarPtr{r.bx, r.es};
}

void SetDta(Machine& pc, FarPtr p) {
    Regs r;
    r.ax = 0x1A00;
    r.ds = p.seg;
    r.dx = p.off;
    rt::Dos(pc, r);
}

uint16_t GetPsp(Machine& pc) { return rt::Dos(pc, 0x5100).bx; }
void SetPsp(Machine& pc, uint16_t psp) { rt::Dos(pc, 0x5000, psp); }

FarPtr GetVector(Machine& pc, uint8_t n) {
    const Regs r = rt::Dos(pc, uint16_t(0x3500 | n));
    return FarPtr{r.bx, r.es};
}

void SetVector(Machine& pc, uint8_t n, FarPtr p) {
    Regs r;
    r.ax = uint16_t(0x2500 | n);
    r.ds = p.seg;
    r.dx = p.off;
    rt::Dos(pc, r);
}

void FreeBlock(Machine& pc, uint16_t seg) {
    Regs r;
    r.ax = 0x4900;
    r.es = seg;
    rt::Dos(pc, r);
}

// On to the handler that was there before (a far jump, or a call when the pop-up follows).
void Chain(Machine& pc, Vars& v, size_t hook, Regs& r) { pc.CallInterruptHandler(v.Far(kOldVector[hook]), r); }

bool CriticalError(Machine& pc, Vars& v) {
    const FarPtr inDos = v.Far(TsrVars::inDosFlag);
    return pc.mem.Byte(FarPtr{uint16_t(inDos.off - 1), inDos.seg}) != 0;   // DOS keeps it just below InDOS
}

bool HotKeyDown(Machine& pc, Vars& v, uint8_t scan) {
    const uint8_t hotScan = v.Byte(TsrVars::hotScan);
    if (hotScan != kNoKeyPart && scan != hotScan) return false;
    const uint16_t mask = v.Word(TsrVars::hotMask);
    return (pc.mem.Word(machine::kDataSeg, kKeyboardFlags) & mask) == mask;
}

// The pop-up, once the old handler has taken the interrupt: busy is already set.
void PopUpAfter(Machine& pc, Vars& v, size_t hook, Regs& r) {
    Chain(pc, v, hook, r);
    TsrPopUp(pc, r);
}

// The far entry of the hot-key setter: its arguments are the frame a resident call copied below
// the top of the pop-up stack.
void SetHotKeyFar(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    const FarPtr frame{uint16_t(v.Word(TsrVars::popupStackTop) - kFrameBytes), v.Word(TsrVars::popupStackSeg)};
    TsrSetHotKey(pc, pc.mem.Word(frame), pc.mem.Byte(frame + 2));
    r.ax = 0;
    r.dx = 0;
}

}  // namespace

void TsrInit(Machine& pc) {
    TsrCode& c = pc.State<TsrCode>();
    const machine::Service isrs[] = {
        [&pc](Regs& r) { TsrTimerIsr(pc, r); }, [&pc](Regs& r) { TsrKeyboardIsr(pc, r); },
        [&pc](Regs& r) { TsrDiskIsr(pc, r); },  [&pc](Regs& r) { TsrIdleIsr(pc, r); },
        [&pc](Regs& r) { TsrMultiplexIsr(pc, r); },
    };
    for (size_t i = 0; i < std::size(isrs); ++i) c.handlers[i] = pc.AddProgramHandler(isrs[i]);
    c.setter = pc.AddProgramHandler([&pc](Regs& r) { SetHotKeyFar(pc, r); });
}

FarPtr TsrRoutine(Machine& pc, std::function<void(Machine&)> routine) {
    // A near call leaves interrupts as they were; the pop-up routine is entered with them on.
    return pc.AddProgramHandler([&pc, routine](Regs&) {
        pc.Sti();
        routine(pc);
    });
}

uint16_t TsrHotKeySetter(Machine& pc) { return pc.State<TsrCode>().setter.off; }

bool TsrIsInstalled(Machine& pc, uint8_t id) {
    Vars v = Own(pc);
    v.SetByte(TsrVars::multiplexId, id);
    Regs r;
    r.ax = uint16_t((id << 8) | kInstalledCheck);
    pc.Intr(0x2F, r);
    if (r.ax != uint16_t((kInstalledCheck << 8) | id)) return false;
    Regs s;
    s.ax = uint16_t((id << 8) | kCodeSegment);
    pc.Intr(0x2F, s);
    v.SetFar(TsrVars::callTarget, FarPtr{v.Far(TsrVars::callTarget).off, s.ax});
    return true;
}

void TsrSetHotKey(Machine& pc, uint16_t mask, uint8_t scan) {
    Vars v = Own(pc);
    v.SetWord(TsrVars::hotMask, mask);
    v.SetByte(TsrVars::hotScan, scan);
}

void TsrInstall(Machine& pc, uint16_t popupRoutine, uint16_t extraBytes) {
    Vars v = Own(pc);
    const uint16_t data = rt::DataSeg(pc);
    // The program's stack lives in its data segment here, and the pop-up stack above the heap.
    v.SetWord(TsrVars::popupStackSeg, data);
    v.SetWord(TsrVars::dataSeg, data);
    v.SetWord(TsrVars::extraSeg, data);
    v.SetWord(TsrVars::popupRoutine, popupRoutine);
    v.SetFar(TsrVars::ownDta, GetDta(pc));
    const Regs inDos = rt::Dos(pc, 0x3400);
    v.SetFar(TsrVars::inDosFlag, FarPtr{inDos.bx, inDos.es});
    const uint16_t psp = rt::PrefixSeg(pc);
    v.SetWord(TsrVars::ownPsp, psp);
    const uint32_t top = CalcHeapTop(pc);
    const uint32_t stackEnd = std::min<uint32_t>(top + extraBytes + 512, 0xFFFF);
    v.SetWord(TsrVars::popupStackTop, uint16_t(stackEnd - 1));
    v.SetByte(TsrVars::pending, 0);
    v.SetByte(TsrVars::busy, 0);
    v.SetByte(TsrVars::diskNesting, 0);
    // The vectors last: from the first one on, a handler may run and needs all of the above.
    const TsrCode& c = pc.State<TsrCode>();
    for (size_t i = 0; i < std::size(kHooked); ++i) {
        v.SetFar(kOldVector[i], GetVector(pc, kHooked[i]));
        SetVector(pc, kHooked[i], c.handlers[i]);
    }
    // The library's own vectors go back now: removal hands back only the five above, and no
    // vector may lead into the freed copy.
    rt::RestoreVectors(pc);
    rt::Keep(pc, 0, uint16_t(data - psp + (stackEnd + 15) / 16));
}

bool TsrVectorsOwned(Machine& pc) {
    const uint16_t seg = Own(pc).Far(TsrVars::callTarget).seg;
    return std::all_of(std::begin(kHooked), std::end(kHooked), [&](uint8_t n) { return GetVector(pc, n).seg == seg; });
}

void TsrUninstall(Machine& pc) {
    Vars res = Resident(pc);
    pc.Cli();
    for (size_t i = 0; i < std::size(kHooked); ++i) pc.SetVector(kHooked[i], res.Far(kOldVector[i]));
    pc.Sti();
    const uint16_t psp = res.Word(TsrVars::ownPsp);
    FreeBlock(pc, pc.mem.Word(psp, kPspEnvironment));
    FreeBlock(pc, psp);
}

TsrCaller TsrSetFarTarget(Machine& pc, uint16_t routineOffset) {
    Vars v = Own(pc);
    v.SetFar(TsrVars::callTarget, FarPtr{routineOffset, v.Far(TsrVars::callTarget).seg});
    return TsrCallResident;
}

uint32_t TsrCallResident(Machine& pc, std::span<const uint16_t> arguments) {
    Vars own = Own(pc);
    Vars res = Resident(pc);
    // Busy for the whole call: a hot key meanwhile must not build a pop-up over its frame.
    const uint8_t wasBusy = res.Byte(TsrVars::busy);
    res.SetByte(TsrVars::busy, 1);
    const FarPtr dta = GetDta(pc);
    SetPsp(pc, res.Word(TsrVars::ownPsp));
    SetDta(pc, res.Far(TsrVars::ownDta));
    const FarPtr frame{uint16_t(res.Word(TsrVars::popupStackTop) - kFrameBytes), res.Word(TsrVars::popupStackSeg)};
    for (uint16_t i = 0; i < kFrameBytes / 2; ++i) {
        pc.mem.SetWord(frame + uint16_t(2 * i), i < arguments.size() ? arguments[i] : 0);
    }
    Regs r;
    r.ds = res.Word(TsrVars::dataSeg);
    r.es = res.Word(TsrVars::extraSeg);
    pc.CallInterruptHandler(own.Far(TsrVars::callTarget), r);
    own.SetWord(TsrVars::callResult, r.ax);
    own.SetWord(TsrVars::callResult + 2, r.dx);
    SetDta(pc, dta);
    SetPsp(pc, rt::PrefixSeg(pc));
    res.SetByte(TsrVars::busy, wasBusy);
    return (uint32_t(r.dx) << 16) | r.ax;
}

bool TsrDosBusy(Machine& pc) {
    Vars v = Own(pc);
    // A critical error's handler runs inside DOS; no pop-up may open over it.
    return pc.mem.Byte(v.Far(TsrVars::inDosFlag)) != 0 || CriticalError(pc, v);
}

void TsrKeyboardIsr(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    const uint8_t scan = pc.In8(0x60);   // looked at, left for the BIOS
    if (v.Byte(TsrVars::busy) != 0 || v.Byte(TsrVars::pending) != 0 || !HotKeyDown(pc, v, scan)) {
        Chain(pc, v, kKeyboard, r);
        return;
    }
    if (v.Byte(TsrVars::diskNesting) != 0 || TsrDosBusy(pc)) {
        v.SetByte(TsrVars::pending, kRequestTicks);
        Chain(pc, v, kKeyboard, r);
        return;
    }
    v.SetByte(TsrVars::busy, 1);
    v.SetByte(TsrVars::pending, 0);
    PopUpAfter(pc, v, kKeyboard, r);
}

void TsrTimerIsr(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    const uint8_t pending = v.Byte(TsrVars::pending);
    if (pending == 0) {
        Chain(pc, v, kTimer, r);
        return;
    }
    v.SetByte(TsrVars::pending, uint8_t(pending - 1));
    if (v.Byte(TsrVars::diskNesting) != 0 || TsrDosBusy(pc) || v.Byte(TsrVars::busy) != 0) {
        Chain(pc, v, kTimer, r);
        return;
    }
    v.SetByte(TsrVars::pending, 0);
    v.SetByte(TsrVars::busy, 1);
    PopUpAfter(pc, v, kTimer, r);
}

void TsrIdleIsr(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    // InDOS is raised in every idle call; only the disk, a critical error or a call in progress
    // keeps the request waiting.
    if (v.Byte(TsrVars::pending) == 0 || v.Byte(TsrVars::diskNesting) != 0 || v.Byte(TsrVars::busy) != 0 ||
        CriticalError(pc, v)) {
        Chain(pc, v, kIdle, r);
        return;
    }
    v.SetByte(TsrVars::pending, 0);
    v.SetByte(TsrVars::busy, 1);
    PopUpAfter(pc, v, kIdle, r);
}

void TsrDiskIsr(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    v.SetByte(TsrVars::diskNesting, uint8_t(v.Byte(TsrVars::diskNesting) + 1));
    Chain(pc, v, kDisk, r);   // the caller gets the BIOS's flags, its carry the error result
    v.SetByte(TsrVars::diskNesting, uint8_t(v.Byte(TsrVars::diskNesting) - 1));
}

void TsrMultiplexIsr(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    const uint8_t id = v.Byte(TsrVars::multiplexId);
    if (r.AH() != id) {
        Chain(pc, v, kMultiplex, r);
        return;
    }
    if (r.AL() == kInstalledCheck) r.ax = uint16_t((kInstalledCheck << 8) | id);
    else if (r.AL() == kCodeSegment) r.ax = rt::DataSeg(pc);
}

void TsrPopUp(Machine& pc, Regs& r) {
    Vars v = Own(pc);
    pc.Sti();
    // The interrupted program's registers go onto the pop-up stack and come back from it.
    const uint16_t stackSeg = v.Word(TsrVars::popupStackSeg);
    uint16_t sp = v.Word(TsrVars::popupStackTop);
    const uint16_t saved[] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.flags};
    for (uint16_t w : saved) {
        sp = uint16_t(sp - 2);
        pc.mem.SetWord(stackSeg, sp, w);
    }
    v.SetWord(TsrVars::savedPsp, GetPsp(pc));
    v.SetFar(TsrVars::savedDta, GetDta(pc));
    SetPsp(pc, v.Word(TsrVars::ownPsp));
    SetDta(pc, v.Far(TsrVars::ownDta));
    Regs call;
    call.ds = v.Word(TsrVars::dataSeg);
    call.es = v.Word(TsrVars::extraSeg);
    pc.CallInterruptHandler(FarPtr{v.Word(TsrVars::popupRoutine), rt::DataSeg(pc)}, call);
    SetDta(pc, v.Far(TsrVars::savedDta));
    SetPsp(pc, v.Word(TsrVars::savedPsp));
    uint16_t* const restored[] = {&r.flags, &r.es, &r.ds, &r.bp, &r.di, &r.si, &r.dx, &r.cx, &r.bx, &r.ax};
    for (uint16_t* w : restored) {
        *w = pc.mem.Word(stackSeg, sp);
        sp = uint16_t(sp + 2);
    }
    pc.Cli();
    v.SetByte(TsrVars::busy, 0);
    pc.Sti();
}

}  // namespace popcalc
