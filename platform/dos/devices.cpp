// platform/dos/devices.cpp: the character devices CON, NUL, AUX, PRN (LPT1), LPT2, LPT3 and
// CLOCK$, their headers in DOS memory, and IOCTL (44h).
#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

using machine::FarPtr;
using machine::Regs;

namespace {

constexpr uint16_t kHeaderSize = 18;
struct HeaderLayout {
    DeviceKind kind;
    const char* name;
    uint16_t attributes;
};

// In chain order; the block device (the disks) stands last, with its unit count for a name.
constexpr HeaderLayout kHeaders[] = {
    {DeviceKind::Nul, "NUL     ", 0x8004}, {DeviceKind::Con, "CON     ", 0x8013},
    {DeviceKind::Aux, "AUX     ", 0x8000}, {DeviceKind::Prn, "PRN     ", 0xA0C0},
    {DeviceKind::Clock, "CLOCK$  ", 0x8008}, {DeviceKind::Lpt2, "LPT2    ", 0xA0C0},
    {DeviceKind::Lpt3, "LPT3    ", 0xA0C0}, {DeviceKind::None, "", 0x0842},
};

// The device information word of 44h 00h, without the raw bit.
uint16_t DeviceWord(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Con: return 0x80D3;
    case DeviceKind::Nul: return 0x8084;
    case DeviceKind::Clock: return 0x8088;
    case DeviceKind::Prn:
    case DeviceKind::Lpt2:
    case DeviceKind::Lpt3: return 0xA8C0;
    default: return 0x80C0;
    }
}

uint16_t PrinterNumber(DeviceKind kind) {
    return kind == DeviceKind::Lpt2 ? 1 : kind == DeviceKind::Lpt3 ? 2 : 0;
}

bool IsPrinter(DeviceKind kind) {
    return kind == DeviceKind::Prn || kind == DeviceKind::Lpt2 || kind == DeviceKind::Lpt3;
}

}  // namespace

void Dos::InstallDeviceHeaders() {
    auto& m = pc_.mem;
    const size_t count = std::size(kHeaders);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t at = uint16_t(kDeviceChainOff + i * kHeaderSize);
        const bool last = i + 1 == count;
        m.SetFar(machine::Memory::Lin(kDosDataSeg, at), last ? FarPtr{0xFFFF, 0xFFFF} : FarPtr{uint16_t(at + kHeaderSize), kDosDataSeg});
        m.SetWord(kDosDataSeg, uint16_t(at + 4), kHeaders[i].attributes);
        m.SetWord(kDosDataSeg, uint16_t(at + 6), 0);
        m.SetWord(kDosDataSeg, uint16_t(at + 8), 0);
        for (uint16_t k = 0; k < 8; ++k) {
            const char c = kHeaders[i].name[0] != 0 ? kHeaders[i].name[k] : 0;
            m.SetByte(kDosDataSeg, uint16_t(at + 10 + k), uint8_t(c));
        }
        if (last) m.SetByte(kDosDataSeg, uint16_t(at + 10), uint8_t(fs.units.floppies.size() + fs.units.fixed.size()));
    }
}

FarPtr Dos::DeviceHeader(DeviceKind kind) const {
    size_t i = 0;
    while (i + 1 < std::size(kHeaders) && kHeaders[i].kind != kind) ++i;
    return FarPtr{uint16_t(kDeviceChainOff + i * kHeaderSize), kDosDataSeg};
}

uint16_t Dos::DeviceInfo(const OpenFile& f) const {
    if (f.device == DeviceKind::None) return uint16_t((f.drive & 0x3F) | (f.written ? 0 : 0x40));
    return uint16_t(DeviceWord(f.device) | (f.raw ? 0x20 : 0));
}

DosError Dos::DeviceRead(OpenFile& f, FarPtr buf, uint16_t count, uint16_t& done) {
    auto& m = pc_.mem;
    done = 0;
    if (f.device != DeviceKind::Con) return kErrNone;   // the others have nothing to read
    if (f.raw) {
        for (; done < count; ++done) m.SetByte(buf + done, ConsoleIn(false));
        return kErrNone;
    }
    std::string line = ReadLine(128, true) + "\r\n";
    ConsoleOut('\n');
    done = uint16_t(std::min<size_t>(line.size(), count));
    for (uint16_t i = 0; i < done; ++i) m.SetByte(buf + i, uint8_t(line[i]));
    return kErrNone;
}

DosError Dos::DeviceWrite(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done) {
    if (IsPrinter(f.device)) return PrinterWrite(PrinterNumber(f.device), f.device, data, done);
    if (f.device == DeviceKind::Con) {
        for (uint8_t c : data) ConsoleOut(c);
    }
    done = uint16_t(data.size());
    return kErrNone;
}

// 44h 00h, 01h, 06h, 07h: what a handle is, its raw mode, whether it is ready.
DosError Dos::HandleIoctl(Regs& r) {
    auto f = HandleFile(r.bx);
    if (!f) return kErrInvalidHandle;
    switch (r.AL()) {
    case 0x00:
        r.dx = DeviceInfo(*f);
        return kErrNone;
    case 0x01:
        if (f->device == DeviceKind::None) return kErrInvalidFunction;
        if (r.DH() != 0) return kErrInvalidData;
        f->raw = (r.DL() & 0x20) != 0;
        return kErrNone;
    case 0x06:
        r.SetAL((f->device == DeviceKind::Con ? ConsoleKeyReady() : f->device == DeviceKind::None) ? 0xFF : 0x00);
        return kErrNone;
    default: {
        r.SetAL(0xFF);
        if (!IsPrinter(f->device)) return kErrNone;
        Regs p;
        p.SetAH(0x02);
        p.dx = PrinterNumber(f->device);
        pc_.Intr(0x17, p);
        r.SetAL((p.AH() & 0x29) == 0 && (p.AH() & 0x80) != 0 ? 0xFF : 0x00);
        return kErrNone;
    }
    }
}

// 44h 08h, 09h, 0Eh, 0Fh: whether a drive is removable or remote, and which letter a shared
// diskette unit answers to.
DosError Dos::DriveIoctl(Regs& r) {
    const int drive = r.BL() == 0 ? fs.currentDrive : r.BL() - 1;
    if (!fs.DriveValid(drive)) return kErrInvalidDrive;
    if (r.AL() == 0x08) {
        r.ax = fs.Removable(drive) ? 0 : 1;
        return kErrNone;
    }
    if (r.AL() == 0x09) {
        r.dx = 0x0000;   // a local drive
        return kErrNone;
    }
    devices::DiskUnit* u = fs.Unit(drive);
    if (fs.SharedWith(drive) < 0 || u == nullptr) {
        r.SetAL(0);
        return kErrNone;
    }
    if (r.AL() == 0x0F) u->owner = char('A' + drive);
    r.SetAL(uint8_t(u->owner - 'A' + 1));
    return kErrNone;
}

bool Dos::IoctlService(Regs& r) {
    DosError e = kErrInvalidFunction;
    switch (r.AL()) {
    case 0x00:
    case 0x01:
    case 0x06:
    case 0x07:
        e = HandleIoctl(r);
        break;
    case 0x08:
    case 0x09:
    case 0x0E:
    case 0x0F:
        e = DriveIoctl(r);
        break;
    default:
        break;
    }
    Finish(r, e);
    return true;
}

}  // namespace dos
