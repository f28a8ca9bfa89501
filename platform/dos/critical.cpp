// platform/dos/critical.cpp: disk accesses through int 13h, critical errors through int 24h, and
// what 59h tells of an error.
#include "platform/dos/dos.h"

namespace dos {

using machine::FarPtr;
using machine::Regs;

namespace {

// AH at int 24h: bit 0 write, bits 1-2 the area, bits 3-5 the answers allowed, bit 7 a character device.
constexpr uint8_t kCritWrite = 0x01, kAllowFail = 0x08, kAllowRetry = 0x10, kAllowIgnore = 0x20,
                  kCritCharDevice = 0x80;
// A handler that answers Retry for ever would hang the machine; after this many DOS gives up.
constexpr int kMaxRetries = 1000;

// The error class, the suggested action and the locus of 59h.
constexpr uint8_t kClassOutOfResource = 0x01, kClassTemporary = 0x02, kClassAuthorization = 0x03,
                  kClassInternal = 0x04, kClassHardware = 0x05,
                  kClassApplication = 0x07, kClassNotFound = 0x08, kClassBadFormat = 0x09, kClassLocked = 0x0A,
                  kClassMedia = 0x0B, kClassExists = 0x0C, kClassUnknown = 0x0D;
constexpr uint8_t kActionRetry = 0x01, kActionDelayRetry = 0x02, kActionUser = 0x03, kActionAbort = 0x04,
                  kActionIntervene = 0x07;
constexpr uint8_t kLocusUnknown = 0x01, kLocusBlock = 0x02, kLocusSerial = 0x04, kLocusMemory = 0x05;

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

ErrorInfo DescribeError(uint16_t code) {
    static constexpr ErrorInfo kErrors[] = {
        {kErrInvalidFunction, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrFileNotFound, kClassNotFound, kActionUser, kLocusBlock},
        {kErrPathNotFound, kClassNotFound, kActionUser, kLocusBlock},
        {kErrTooManyOpenFiles, kClassOutOfResource, kActionAbort, kLocusUnknown},
        {kErrAccessDenied, kClassAuthorization, kActionUser, kLocusUnknown},
        {kErrInvalidHandle, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrArenaTrashed, kClassApplication, kActionAbort, kLocusMemory},
        {kErrNoMemory, kClassOutOfResource, kActionAbort, kLocusMemory},
        {kErrInvalidBlock, kClassApplication, kActionAbort, kLocusMemory},
        {kErrBadEnvironment, kClassApplication, kActionAbort, kLocusMemory},
        {kErrBadFormat, kClassBadFormat, kActionAbort, kLocusMemory},
        {kErrInvalidAccess, kClassApplication, kActionAbort, kLocusUnknown},
        {kErrInvalidData, kClassBadFormat, kActionAbort, kLocusUnknown},
        {kErrInvalidDrive, kClassNotFound, kActionUser, kLocusBlock},
        {kErrCurrentDirectory, kClassAuthorization, kActionUser, kLocusBlock},
        {kErrNotSameDevice, kClassUnknown, kActionUser, kLocusBlock},
        {kErrNoMoreFiles, kClassNotFound, kActionUser, kLocusBlock},
        {kErrWriteProtect, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrUnknownUnit, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrNotReady, kClassHardware, kActionIntervene, kLocusBlock},
        {kErrUnknownCommand, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrCrc, kClassMedia, kActionAbort, kLocusBlock},
        {kErrBadRequest, kClassInternal, kActionAbort, kLocusUnknown},
        {kErrSeek, kClassHardware, kActionRetry, kLocusBlock},
        {kErrUnknownMedia, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrSectorNotFound, kClassMedia, kActionAbort, kLocusBlock},
        {kErrOutOfPaper, kClassTemporary, kActionIntervene, kLocusSerial},
        {kErrWriteFault, kClassHardware, kActionRetry, kLocusUnknown},
        {kErrReadFault, kClassHardware, kActionRetry, kLocusUnknown},
        {kErrGeneralFailure, kClassUnknown, kActionAbort, kLocusUnknown},
        {kErrSharingViolation, kClassLocked, kActionDelayRetry, kLocusBlock},
        {kErrInvalidDiskChange, kClassMedia, kActionIntervene, kLocusBlock},
        {kErrFileExists, kClassExists, kActionUser, kLocusBlock},
    };
    if (code == kErrNone) return ErrorInfo{};
    for (const ErrorInfo& e : kErrors) {
        if (e.code == code) return e;
    }
    return ErrorInfo{code, kClassUnknown, kActionAbort, kLocusUnknown};
}

// Calls the program's int 24h handler inside the failing call, with InDOS still raised, and
// turns its answer into one the error allows, as DOS 3.3 does.
CriticalAnswer Dos::CriticalError(uint8_t flags, uint8_t drive, uint8_t code, FarPtr header) {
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
        Terminate(0, machine::ExitKind::Normal, 0);
    }
    SetError(CriticalToError(code));   // the handler's own DOS calls must not hide the cause
    return answer;
}

// On a machine with one diskette drive, A: and B: share it: DOS asks for the other disk.
void Dos::AskForPhantomDisk(int drive) {
    devices::DiskUnit* u = fs.Unit(drive);
    const char letter = char('A' + drive);
    if (u == nullptr || fs.SharedWith(drive) < 0 || u->owner == letter) return;
    const std::string prompt = std::string("\r\nInsert diskette for drive ") + letter + ": and press any key when ready\r\n";
    for (char c : prompt) ConsoleOut(uint8_t(c));
    if (ConsoleIn(false) == 0) ConsoleIn(false);
    ConsoleOut('\r');
    ConsoleOut('\n');
    u->owner = letter;
}

AccessResult Dos::DiskAccess(int drive, bool write, DiskArea area, uint32_t bytes, DosError& error) {
    devices::DiskUnit* u = fs.Unit(drive);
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
        r.SetDL(fs.GetDrive(drive)->biosDrive);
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

// A file's data may only go to the disk it was opened on: another diskette in the drive is an
// invalid disk change until the right one is back.
AccessResult Dos::FileAccess(const OpenFile& f, bool write, uint32_t bytes, DosError& error) {
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        const AccessResult a = DiskAccess(f.drive, write, DiskArea::Data, bytes, error);
        if (a != AccessResult::Done) return a;
        const devices::DiskMedia* media = fs.Media(f.drive);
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

// Reading or writing a directory: DOS cannot pass over such an error, so Ignore fails the call.
DosError Dos::DirectoryAccess(int drive, bool write) {
    DosError e = kErrNone;
    DiskAccess(drive, write, DiskArea::Directory, 512, e);
    return e;
}

DosError Dos::Lookup(const std::string& path, Resolved& out) {
    const int drive = fs.DriveOf(path);
    if (!fs.DriveValid(drive)) return kErrPathNotFound;
    if (fs.Resolve(path, out) == kErrNone && out.device != DeviceKind::None) return kErrNone;
    if (const DosError e = DirectoryAccess(drive, false); e != kErrNone) return e;
    return fs.Resolve(path, out);
}

// A character device's errors: the printer's status bits name the cause.
DosError Dos::PrinterWrite(uint16_t printer, DeviceKind kind, const std::vector<uint8_t>& data, uint16_t& done) {
    constexpr uint8_t kTimeOut = 0x01, kIoError = 0x08, kPaperOut = 0x20;
    int retries = 0;
    for (done = 0; done < data.size();) {
        Regs p;
        p.SetAH(0x00);
        p.SetAL(data[done]);
        p.dx = printer;
        pc_.Intr(0x17, p);
        const uint8_t status = p.AH();
        if ((status & (kTimeOut | kIoError | kPaperOut)) == 0) {
            ++done;
            retries = 0;
            continue;
        }
        const uint8_t code = (status & kPaperOut) ? kCritOutOfPaper : (status & kTimeOut) ? kCritNotReady : kCritWriteFault;
        const CriticalAnswer a = CriticalError(kCritCharDevice | kCritWrite | kAllowIgnore, 0, code, DeviceHeader(kind));
        if (a == CriticalAnswer::Ignore) {
            ++done;
        } else if (a != CriticalAnswer::Retry || ++retries >= kMaxRetries) {
            SetError(CriticalToError(code));
            return CriticalToError(code);
        }
    }
    return kErrNone;
}

}  // namespace dos
