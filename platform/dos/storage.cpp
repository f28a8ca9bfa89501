// platform/dos/storage.cpp: disk accesses through int 13h, critical errors through int 24h, and
// looking paths up.
#include "platform/dos/storage.h"

#include <algorithm>

#include "platform/dos/devices.h"

namespace dos {

using machine::FarPtr;
using machine::Regs;

namespace {

// What the DOS disk driver makes of a BIOS status.
uint8_t CriticalCode(uint8_t status) {
    switch (status) {
    case devices::kDiskWriteProtect: return kCritWriteProtect;
    case devices::kDiskTimeout: return kCritNotReady;
    case devices::kDiskBadCommand: return kCritUnknownCommand;
    case devices::kDiskSectorNotFound: return kCritSectorNotFound;
    case devices::kDiskSeekFailure: return kCritSeek;
    case devices::kDiskWriteFault: return kCritWriteFault;
    case 0x02: return kCritSectorNotFound;   // address mark not found
    case 0x0C: return kCritUnknownMedia;
    case 0x10: return kCritCrc;
    default: return kCritGeneralFailure;
    }
}

// Keeps the critical-error flag raised while the handler runs, however it ends.
class ErrorModeGuard {
public:
    explicit ErrorModeGuard(machine::Memory& m) : m_(m) { m_.SetByte(kDosDataSeg, kErrorModeOff, 1); }
    ~ErrorModeGuard() { m_.SetByte(kDosDataSeg, kErrorModeOff, 0); }
    ErrorModeGuard(const ErrorModeGuard&) = delete;
    ErrorModeGuard& operator=(const ErrorModeGuard&) = delete;

private:
    machine::Memory& m_;
};

// The sector an access of an area starts at, as a 12-bit FAT diskette lays them out.
uint32_t AreaSector(const devices::MediaGeometry& g, DiskArea area) {
    const uint32_t fatSectors = (uint32_t(g.clusters) * 3 / 2 + 511) / 512;
    const uint32_t rootStart = 1 + 2 * fatSectors;
    switch (area) {
    case DiskArea::Dos: return 0;
    case DiskArea::Fat: return 1;
    case DiskArea::Directory: return rootStart;
    case DiskArea::Data: return rootStart + uint32_t(g.rootEntries) * 32 / 512;
    }
    return 0;
}

}  // namespace

// As DOS 3.3 does: Ignore only where the error allows it; an error inside the handler fails.
CriticalAnswer Storage::CriticalError(uint8_t flags, uint8_t drive, uint8_t code, FarPtr header) {
    auto& m = pc_.mem;
    SetError(CriticalToError(code));
    if (m.Byte(kDosDataSeg, kErrorModeOff) != 0) return CriticalAnswer::Fail;   // an error inside the handler
    Regs r;
    r.SetAH(uint8_t(flags | kAllowFail | kAllowRetry));
    r.SetAL(drive);
    r.di = code;
    r.bp = header.seg;
    r.si = header.off;
    {
        ErrorModeGuard guard(m);
        pc_.Intr(0x24, r);
    }
    CriticalAnswer answer = r.AL() <= 3 ? CriticalAnswer(r.AL()) : CriticalAnswer::Fail;
    if (answer == CriticalAnswer::Ignore && (flags & kAllowIgnore) == 0) answer = CriticalAnswer::Fail;
    if (answer == CriticalAnswer::Abort) {
        if (pc_.Current() == nullptr) return CriticalAnswer::Fail;   // no program to end
        abortRequested_ = true;
        throw machine::ProgramExit{0, machine::ExitKind::Normal, 0};
    }
    SetError(CriticalToError(code));   // the handler's own DOS calls must not hide the cause
    return answer;
}

// On a machine with one diskette drive, A: and B: share it: DOS asks for the other disk.
void Storage::AskForPhantomDisk(int drive) {
    devices::DiskUnit* u = fs_.Unit(drive);
    const char letter = char('A' + drive);
    if (u == nullptr || fs_.SharedWith(drive) < 0 || u->owner == letter) return;
    const std::string prompt = std::string("\r\nInsert diskette for drive ") + letter + ": and press any key when ready\r\n";
    for (char c : prompt) console_.Out(uint8_t(c));
    if (console_.In(false) == 0) console_.In(false);
    console_.Out('\r');
    console_.Out('\n');
    u->owner = letter;
}

AccessResult Storage::DiskAccess(int drive, bool write, DiskArea area, uint32_t bytes, DosError& error) {
    if (write) ++diskWrites_;
    devices::DiskUnit* u = fs_.Unit(drive);
    if (u == nullptr) {
        error = kErrInvalidDrive;
        return AccessResult::Failed;
    }
    AskForPhantomDisk(drive);
    const auto& g = devices::Geometry(u->media ? u->media->type : u->driveType);
    const uint32_t lba = AreaSector(g, area);
    const uint32_t perCylinder = uint32_t(g.heads) * g.sectorsPerTrack;
    const uint32_t cylinder = lba / perCylinder;
    const uint8_t flags = uint8_t((write ? kCritWrite : 0) | (uint8_t(area) << 1) |
                                  (area == DiskArea::Data ? kAllowIgnore : 0));
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        Regs r;
        r.SetAH(write ? 0x03 : 0x02);
        r.SetAL(uint8_t(std::clamp<uint32_t>((bytes + 511) / 512, 1, 127)));
        r.SetCH(uint8_t(cylinder));
        r.SetCL(uint8_t((lba % g.sectorsPerTrack + 1) | ((cylinder >> 2) & 0xC0)));
        r.SetDH(uint8_t(lba / g.sectorsPerTrack % g.heads));
        r.SetDL(fs_.GetDrive(drive)->BiosDrive());
        r.es = kDosDataSeg;
        r.bx = kSectorBufferOff;
        pc_.Intr(0x13, r);
        if (!r.Carry()) return AccessResult::Done;
        const uint8_t code = CriticalCode(r.AH());
        switch (CriticalError(flags, uint8_t(drive), code, DeviceHeader(DeviceKind::None))) {
        case CriticalAnswer::Ignore: return AccessResult::Ignored;
        case CriticalAnswer::Retry: continue;
        default:
            error = CriticalToError(code);
            SetError(error);
            return AccessResult::Failed;
        }
    }
    error = kErrGeneralFailure;
    return AccessResult::Failed;
}

// Another diskette in the drive is an invalid disk change until the right one is back.
AccessResult Storage::FileAccess(const OpenFile& f, bool write, uint32_t bytes, DosError& error) {
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        const AccessResult a = DiskAccess(f.drive, write, DiskArea::Data, bytes, error);
        if (a != AccessResult::Done) return a;
        const devices::DiskMedia* media = fs_.Media(f.drive);
        if (media != nullptr && media->folder == f.mediaFolder) return AccessResult::Done;
        const uint8_t flags = uint8_t((write ? kCritWrite : 0) | (uint8_t(DiskArea::Data) << 1) | kAllowIgnore);
        switch (CriticalError(flags, uint8_t(f.drive), kCritInvalidDiskChange, DeviceHeader(DeviceKind::None))) {
        case CriticalAnswer::Ignore: return AccessResult::Ignored;
        case CriticalAnswer::Retry: continue;
        default:
            error = kErrInvalidDiskChange;
            SetError(error);
            return AccessResult::Failed;
        }
    }
    error = kErrInvalidDiskChange;
    return AccessResult::Failed;
}

DosError Storage::DirectoryAccess(int drive, bool write) {
    DosError e = kErrNone;
    DiskAccess(drive, write, DiskArea::Directory, 512, e);
    return e;
}

DosError Storage::Lookup(const std::string& path, Resolved& out) {
    const int drive = fs_.DriveOf(path);
    if (!fs_.DriveValid(drive)) return kErrPathNotFound;
    if (fs_.Resolve(path, out) == kErrNone && out.device != DeviceKind::None) return kErrNone;
    if (const DosError e = DirectoryAccess(drive, false); e != kErrNone) return e;
    return fs_.Resolve(path, out);
}

bool Storage::TakeAbort() {
    const bool abort = abortRequested_;
    abortRequested_ = false;
    return abort;
}

}  // namespace dos
