// platform/dos/devices.cpp: the character devices, their headers in DOS memory, and IOCTL (44h).
#include "platform/dos/devices.h"

#include <algorithm>
#include <string>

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

}  // namespace

uint16_t PrinterNumber(DeviceKind kind) { return kind == DeviceKind::Lpt2 ? 1 : kind == DeviceKind::Lpt3 ? 2 : 0; }

bool IsPrinter(DeviceKind kind) {
    return kind == DeviceKind::Prn || kind == DeviceKind::Lpt2 || kind == DeviceKind::Lpt3;
}

FarPtr DeviceHeader(DeviceKind kind) {
    size_t i = 0;
    while (i + 1 < std::size(kHeaders) && kHeaders[i].kind != kind) ++i;
    return FarPtr{uint16_t(kDeviceChainOff + i * kHeaderSize), kDosDataSeg};
}

void Devices::InstallHeaders(uint8_t diskUnits) {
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
        if (last) m.SetByte(kDosDataSeg, uint16_t(at + 10), diskUnits);
    }
}

uint16_t Devices::Info(const OpenFile& f) const {
    if (f.device == DeviceKind::None) return uint16_t((f.drive & 0x3F) | (f.written ? 0 : 0x40));
    return uint16_t(DeviceWord(f.device) | (f.raw ? 0x20 : 0));
}

DosError Devices::Read(OpenFile& f, FarPtr buf, uint16_t count, uint16_t& done) {
    auto& m = pc_.mem;
    done = 0;
    if (f.device != DeviceKind::Con) return kErrNone;   // the others have nothing to read
    if (f.raw) {
        for (; done < count; ++done) m.SetByte(buf + done, console_.In(false));
        return kErrNone;
    }
    std::string line = console_.ReadLine(128, true) + "\r\n";
    console_.Out('\n');
    done = uint16_t(std::min<size_t>(line.size(), count));
    for (uint16_t i = 0; i < done; ++i) m.SetByte(buf + i, uint8_t(line[i]));
    return kErrNone;
}

DosError Devices::Write(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done) {
    if (IsPrinter(f.device)) return PrinterWrite(f.device, data, done);
    if (f.device == DeviceKind::Con) {
        for (uint8_t c : data) console_.Out(c);
    }
    done = uint16_t(data.size());
    return kErrNone;
}

DosError Devices::PrinterWrite(DeviceKind kind, const std::vector<uint8_t>& data, uint16_t& done) {
    constexpr uint8_t kTimeOut = 0x01, kIoError = 0x08, kPaperOut = 0x20;
    int retries = 0;
    for (done = 0; done < data.size();) {
        Regs p;
        p.SetAH(0x00);
        p.SetAL(data[done]);
        p.dx = PrinterNumber(kind);
        pc_.Intr(0x17, p);
        const uint8_t status = p.AH();
        if ((status & (kTimeOut | kIoError | kPaperOut)) == 0) {
            ++done;
            retries = 0;
            continue;
        }
        const uint8_t code = (status & kPaperOut) ? kCritOutOfPaper : (status & kTimeOut) ? kCritNotReady : kCritWriteFault;
        const CriticalAnswer a =
            storage_.CriticalError(kCritCharDevice | kCritWrite | kAllowIgnore, 0, code, DeviceHeader(kind));
        if (a == CriticalAnswer::Ignore) {
            ++done;
        } else if (a != CriticalAnswer::Retry || ++retries >= kMaxRetries) {
            storage_.SetError(CriticalToError(code));
            return CriticalToError(code);
        }
    }
    return kErrNone;
}

namespace {

// 44h 00h, 01h, 06h, 07h: what a handle is, its raw mode, whether it is ready.
DosError HandleIoctl(Dos& dos, Regs& r) {
    auto f = dos.files.table.Get(dos.processes.Current(), r.bx);
    if (!f) return kErrInvalidHandle;
    switch (r.AL()) {
    case 0x00:
        r.dx = dos.devices.Info(*f);
        return kErrNone;
    case 0x01:
        if (f->device == DeviceKind::None) return kErrInvalidFunction;
        if (r.DH() != 0) return kErrInvalidData;
        f->raw = (r.DL() & 0x20) != 0;
        return kErrNone;
    case 0x06:
        r.SetAL((f->device == DeviceKind::Con ? dos.console.KeyReady() : f->device == DeviceKind::None) ? 0xFF : 0x00);
        return kErrNone;
    default: {
        r.SetAL(0xFF);
        if (!IsPrinter(f->device)) return kErrNone;
        Regs p;
        p.SetAH(0x02);
        p.dx = PrinterNumber(f->device);
        dos.pc.Intr(0x17, p);
        r.SetAL((p.AH() & 0x29) == 0 && (p.AH() & 0x80) != 0 ? 0xFF : 0x00);
        return kErrNone;
    }
    }
}

// 44h 08h, 09h, 0Eh, 0Fh: whether a drive is removable or remote, and which letter a shared
// diskette unit answers to.
DosError DriveIoctl(Dos& dos, Regs& r) {
    FileSystem& fs = dos.fs;
    const int drive = r.BL() == 0 ? fs.currentDrive : r.BL() - 1;
    if (!fs.DriveValid(drive)) return kErrInvalidDrive;
    if (r.AL() == 0x08) {
        r.ax = fs.GetDrive(drive)->Removable() ? 0 : 1;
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

void Ioctl(Dos& dos, Regs& r) {
    DosError e = kErrInvalidFunction;
    switch (r.AL()) {
    case 0x00:
    case 0x01:
    case 0x06:
    case 0x07:
        e = HandleIoctl(dos, r);
        break;
    case 0x08:
    case 0x09:
    case 0x0E:
    case 0x0F:
        e = DriveIoctl(dos, r);
        break;
    default:
        break;
    }
    Finish(dos, r, e);
}

}  // namespace

void AddDeviceServices(ServiceTable& t) { t[0x44] = Ioctl; }

}  // namespace dos
