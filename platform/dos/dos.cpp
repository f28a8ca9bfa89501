// platform/dos/dos.cpp: the int 21h dispatcher, vectors, date and time, version and memory calls.
#include "platform/dos/dos.h"

#include <algorithm>

#include "platform/bios/bios.h"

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

bool LeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// 0 = Sunday.
unsigned Weekday(unsigned y, unsigned m, unsigned d) {
    static constexpr unsigned kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
}

}  // namespace

Dos::Dos(machine::Machine& pc, const machine::ProgramTable& programs) : pc_(pc), programs_(programs) {}

void Dos::SetDate(uint16_t year, uint8_t month, uint8_t day) {
    year_ = year;
    month_ = month;
    day_ = day;
}

void Dos::Fail(Regs& r, DosError e) {
    r.ax = e;
    r.SetCarry(true);
    SetError(e);
}

// Reads the BIOS tick count; the date moves on when the BIOS saw midnight pass.
uint32_t Dos::ClockHundredths() {
    Regs t;
    t.SetAH(0x00);
    pc_.Intr(0x1A, t);
    if (t.AL() != 0) {
        if (++day_ > DaysInMonth(year_, month_)) {
            day_ = 1;
            if (++month_ > 12) {
                month_ = 1;
                ++year_;
            }
        }
    }
    return std::min<uint32_t>(bios::HundredthsFromTicks((uint32_t(t.cx) << 16) | t.dx), 8639999);
}

void Dos::Now(uint16_t& date, uint16_t& time) {
    const uint32_t seconds = ClockHundredths() / 100;
    date = uint16_t(((std::max<uint16_t>(year_, 1980) - 1980) << 9) | (month_ << 5) | day_);
    time = uint16_t(((seconds / 3600) << 11) | ((seconds / 60 % 60) << 5) | (seconds % 60 / 2));
}

void Dos::Int21(Regs& r) {
    pc_.Sti();
    const uint8_t fn = r.AH();
    // These never count as being inside DOS: resident programs call them from their handlers.
    if (fn == 0x33 || fn == 0x50 || fn == 0x51 || fn == 0x62) {
        Dispatch(r);
        return;
    }
    InDosGuard inDos(pc_.mem);
    Dispatch(r);
}

void Dos::Dispatch(Regs& r) {
    if (ConsoleService(r) || FileService(r) || DirectoryService(r) || FindService(r) || ProcessService(r) ||
        MemoryService(r) || MiscService(r)) {
        return;
    }
    r.SetAL(0);
    Fail(r, kErrInvalidFunction);
}

bool Dos::MemoryService(Regs& r) {
    uint16_t seg = 0, largest = 0;
    DosError e;
    switch (r.AH()) {
    case 0x48:
        e = Allocate(r.bx, seg, largest);
        if (e == kErrNone) r.ax = seg;
        else r.bx = largest;
        break;
    case 0x49:
        e = Free(r.es);
        break;
    case 0x4A:
        e = Resize(r.es, r.bx, largest);
        if (e == kErrNoMemory) r.bx = largest;
        break;
    default:
        return false;
    }
    if (e != kErrNone) Fail(r, e);
    else Ok(r);
    return true;
}

bool Dos::MiscService(Regs& r) {
    switch (r.AH()) {
    case 0x25:
        pc_.SetVector(r.AL(), r.DsDx());
        return true;
    case 0x35: {
        const FarPtr v = pc_.GetVector(r.AL());
        r.es = v.seg;
        r.bx = v.off;
        return true;
    }
    case 0x2A:
    case 0x2C: {
        const uint32_t hundredths = ClockHundredths();
        if (r.AH() == 0x2A) {
            r.cx = year_;
            r.SetDH(month_);
            r.SetDL(day_);
            r.SetAL(uint8_t(Weekday(year_, month_, day_)));
            return true;
        }
        r.SetCH(uint8_t(hundredths / 360000));
        r.SetCL(uint8_t(hundredths / 6000 % 60));
        r.SetDH(uint8_t(hundredths / 100 % 60));
        r.SetDL(uint8_t(hundredths % 100));
        return true;
    }
    case 0x2B:
        if (r.cx < 1980 || r.cx > 2099 || r.DH() < 1 || r.DH() > 12 || r.DL() < 1 ||
            r.DL() > DaysInMonth(r.cx, r.DH())) {
            r.SetAL(0xFF);
            return true;
        }
        SetDate(r.cx, r.DH(), r.DL());
        r.SetAL(0);
        return true;
    case 0x2D: {
        if (r.CH() > 23 || r.CL() > 59 || r.DH() > 59 || r.DL() > 99) {
            r.SetAL(0xFF);
            return true;
        }
        const uint64_t hundredths = (uint64_t(r.CH()) * 3600 + r.CL() * 60 + r.DH()) * 100 + r.DL();
        const uint32_t ticks = uint32_t((hundredths * bios::kTicksPerDay + 4320000) / 8640000);
        Regs t;
        t.SetAH(0x01);
        t.cx = uint16_t(ticks >> 16);
        t.dx = uint16_t(ticks);
        pc_.Intr(0x1A, t);
        r.SetAL(0);
        return true;
    }
    case 0x30:
        r.ax = 0x0005;  // DOS 5.00
        r.bx = 0xFF00;
        r.cx = 0;
        return true;
    case 0x33:
        switch (r.AL()) {
        case 0x00: r.SetDL(breakCheck_ ? 1 : 0); break;
        case 0x01: breakCheck_ = r.DL() != 0; break;
        case 0x05: r.SetDL(3); break;
        case 0x06: r.bx = 0x0005; r.dx = 0; break;
        default: r.SetAL(0xFF); break;
        }
        return true;
    case 0x34:
        r.es = kDosDataSeg;
        r.bx = kInDosOff;
        return true;
    case 0x44:
        return IoctlService(r);
    case 0x59:
        r.ax = lastError_.code;
        r.SetBH(lastError_.errorClass);
        r.SetBL(lastError_.action);
        r.SetCH(lastError_.locus);
        return true;
    default:
        return false;
    }
}

void Dos::InstallVectors() {
    pc_.mem.SetByte(kDosDataSeg, kInDosOff, 0);
    pc_.mem.SetByte(kDosDataSeg, kErrorModeOff, 0);
    InstallDeviceHeaders();
    pc_.SetVector(0x21, pc_.AddPlatformService("int 21h", [this](Regs& r) { Int21(r); }));
    pc_.SetVector(0x20, pc_.AddPlatformService("int 20h", [this](Regs&) { Terminate(0, machine::ExitKind::Normal, 0); }));
    pc_.SetVector(0x27, pc_.AddPlatformService("int 27h", [this](Regs& r) {
        Terminate(0, machine::ExitKind::Resident, uint16_t((uint32_t(r.dx) + 15) / 16));
    }));
    // The default critical-error handler fails the call.
    pc_.SetVector(0x24, pc_.AddPlatformService("int 24h", [](Regs& r) { r.SetAL(3); }));
    pc_.SetVector(0x22, pc_.IretStub());
    pc_.SetVector(0x23, pc_.IretStub());
    pc_.SetVector(0x28, pc_.IretStub());
    pc_.SetVector(0x2F, pc_.IretStub());
}

}  // namespace dos
