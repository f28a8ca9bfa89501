// platform/dos/dos.cpp: the int 21h entry and its table, the vectors DOS owns, and the small
// functions: vectors, version, break and InDOS, the extended error.
#include "platform/dos/dos.h"

#include <vector>

namespace dos {

using machine::FarPtr;
using machine::Regs;

namespace {

// Keeps InDOS raised for the length of a DOS call, however it ends.
class InDosGuard {
public:
    explicit InDosGuard(machine::Memory& m) : m_(m) {
        m_.SetByte(kDosDataSeg, kInDosOff, uint8_t(m_.Byte(kDosDataSeg, kInDosOff) + 1));
    }
    ~InDosGuard() { m_.SetByte(kDosDataSeg, kInDosOff, uint8_t(m_.Byte(kDosDataSeg, kInDosOff) - 1)); }
    InDosGuard(const InDosGuard&) = delete;
    InDosGuard& operator=(const InDosGuard&) = delete;

private:
    machine::Memory& m_;
};

// 25h: vector AL set to DS:DX.
void SetVector(Dos& dos, Regs& r) { dos.pc.SetVector(r.AL(), r.DsDx()); }

// 35h: ES:BX vector AL.
void GetVector(Dos& dos, Regs& r) {
    const FarPtr v = dos.pc.GetVector(r.AL());
    r.es = v.seg;
    r.bx = v.off;
}

// 30h: DOS 5.00.
void Version(Dos&, Regs& r) {
    r.ax = 0x0005;
    r.bx = 0xFF00;
    r.cx = 0;
}

// 33h: the break check flag (00h, 01h), the boot drive (05h), the true version (06h).
void BreakAndVersion(Dos& dos, Regs& r) {
    switch (r.AL()) {
    case 0x00: r.SetDL(dos.breakCheck ? 1 : 0); break;
    case 0x01: dos.breakCheck = r.DL() != 0; break;
    case 0x05: r.SetDL(3); break;
    case 0x06: r.bx = 0x0005; r.dx = 0; break;
    default: r.SetAL(0xFF); break;
    }
}

// 34h: ES:BX the InDOS flag.
void InDosAddress(Dos&, Regs& r) {
    r.es = kDosDataSeg;
    r.bx = kInDosOff;
}

// 59h: the last error, its class, suggested action and locus.
void ExtendedError(Dos& dos, Regs& r) {
    r.ax = dos.lastError.code;
    r.SetBH(dos.lastError.errorClass);
    r.SetBL(dos.lastError.action);
    r.SetCH(dos.lastError.locus);
}

ServiceTable MakeServices() {
    ServiceTable t{};
    AddConsoleServices(t);
    AddClockServices(t);
    AddMemoryServices(t);
    AddFileServices(t);
    AddDeviceServices(t);
    AddDirectoryServices(t);
    AddSearchServices(t);
    AddProcessServices(t);
    t[0x25] = SetVector;
    t[0x35] = GetVector;
    t[0x30] = Version;
    t[0x33] = BreakAndVersion;
    t[0x34] = InDosAddress;
    t[0x59] = ExtendedError;
    return t;
}

// These never count as being inside DOS: resident programs call them from their handlers.
bool OutsideInDos(uint8_t fn) { return fn == 0x33 || fn == 0x50 || fn == 0x51 || fn == 0x62; }

}  // namespace

void Finish(Dos& dos, Regs& r, DosError e) {
    if (e == kErrNone) {
        r.SetCarry(false);
        return;
    }
    r.ax = e;
    r.SetCarry(true);
    dos.lastError = DescribeError(e);
}

Dos::Dos(machine::Machine& machine)
    : pc(machine), console(machine), clock(machine), arena(machine.mem), storage(machine, fs, console, lastError),
      devices(machine, console, storage), files(machine, fs, storage, devices, clock), searches(machine.mem, fs, storage),
      processes(machine, arena, files, storage), services_(MakeServices()) {}

void Dos::Install(const std::string& comspec) {
    InstallVectors();
    arena.Init();
    processes.SetUpRoot(comspec);
}

ExecResult Dos::Exec(const std::string& dosPath, const std::string& tail) {
    return processes.Exec(dosPath, 0, std::vector<uint8_t>(tail.begin(), tail.end()));
}

void Dos::Call(Regs& r) {
    const Service s = services_[r.AH()];
    if (s != nullptr) {
        s(*this, r);
        return;
    }
    r.SetAL(0);
    Finish(*this, r, kErrInvalidFunction);
}

void Dos::Int21(Regs& r) {
    pc.Sti();
    if (OutsideInDos(r.AH())) {
        Call(r);
        return;
    }
    InDosGuard inDos(pc.mem);
    Call(r);
}

void Dos::InstallVectors() {
    pc.mem.SetByte(kDosDataSeg, kInDosOff, 0);
    pc.mem.SetByte(kDosDataSeg, kErrorModeOff, 0);
    devices.InstallHeaders(uint8_t(fs.units.floppies.size() + fs.units.fixed.size()));
    pc.SetVector(0x21, pc.AddPlatformService("int 21h", [this](Regs& r) { Int21(r); }));
    pc.SetVector(0x20, pc.AddPlatformService("int 20h", [](Regs&) { Terminate(0, machine::ExitKind::Normal, 0); }));
    pc.SetVector(0x27, pc.AddPlatformService("int 27h", [](Regs& r) {
        Terminate(0, machine::ExitKind::Resident, uint16_t((uint32_t(r.dx) + 15) / 16));
    }));
    // The default critical-error handler fails the call.
    pc.SetVector(0x24, pc.AddPlatformService("int 24h", [](Regs& r) { r.SetAL(3); }));
    pc.SetVector(0x22, pc.IretStub());
    pc.SetVector(0x23, pc.IretStub());
    pc.SetVector(0x28, pc.IretStub());
    pc.SetVector(0x2F, pc.IretStub());
}

}  // namespace dos
