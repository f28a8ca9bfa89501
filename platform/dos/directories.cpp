// platform/dos/directories.cpp: drives and directories: the current drive and directory, making,
// removing and renaming, deleting, attributes and free space (int 21h 0Dh-0Eh, 19h, 36h, 39h-3Bh,
// 41h, 43h, 47h, 56h).
#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

namespace hostfs = std::filesystem;
using machine::FarPtr;
using machine::Regs;

namespace {

bool VisibleEntriesOnly(const hostfs::path& dir) {
    std::error_code ec;
    for (const auto& e : hostfs::directory_iterator(dir, ec)) {
        if (e.path().filename() != kAttributeFile) return false;
    }
    return true;
}

DosError FreeSpace(Dos& dos, int drive, DiskSpace& space) {
    FileSystem& fs = dos.fs;
    if (!fs.DriveValid(drive)) return kErrInvalidDrive;
    DosError e = kErrNone;
    if (dos.storage.DiskAccess(drive, false, DiskArea::Fat, 512, e) == AccessResult::Failed) return e;
    space = fs.GetDrive(drive)->Space();
    return space.sectorsPerCluster == 0 ? kErrInvalidDrive : kErrNone;
}

DosError MakeDir(Dos& dos, const std::string& path) {
    FileSystem& fs = dos.fs;
    Resolved r;
    DosError e = dos.storage.Lookup(path, r);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    const int drive = r.drive - 'A';
    if (r.exists || r.device != DeviceKind::None) return kErrAccessDenied;
    const bool inRoot = r.hostPath.parent_path() == fs.Media(drive)->folder;
    if ((inRoot && fs.GetDrive(drive)->RootFull()) || fs.GetDrive(drive)->Space().freeClusters == 0) return kErrAccessDenied;
    if (e = dos.storage.DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    if (!hostfs::create_directory(r.hostPath, ec)) return kErrAccessDenied;
    uint16_t date = 0, time = 0;
    dos.clock.Now(date, time);
    SetHostTime(r.hostPath, date, time);
    return kErrNone;
}

DosError RemoveDir(Dos& dos, const std::string& path) {
    FileSystem& fs = dos.fs;
    Resolved r;
    DosError e = dos.storage.Lookup(path, r);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    if (!r.exists || !r.isDirectory) return kErrPathNotFound;
    const int drive = r.drive - 'A';
    if (r.dosPath.size() <= 3) return kErrAccessDenied;
    if (r.dosPath.substr(3) == fs.GetDrive(drive)->currentDir) return kErrCurrentDirectory;
    if (!ListFolder(r.hostPath).empty() || !VisibleEntriesOnly(r.hostPath)) return kErrAccessDenied;
    if (e = dos.storage.DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    hostfs::remove(r.hostPath / kAttributeFile, ec);
    if (!hostfs::remove(r.hostPath, ec)) return kErrAccessDenied;
    ForgetEntryAttributes(r.hostPath);
    return kErrNone;
}

DosError Delete(Dos& dos, const std::string& path) {
    Resolved r;
    DosError e = dos.storage.Lookup(path, r);
    if (e != kErrNone) return e;
    if (r.device != DeviceKind::None || r.isDirectory) return kErrAccessDenied;
    if (!r.exists) return kErrFileNotFound;
    if (r.attributes & kAttrReadOnly) return kErrAccessDenied;
    if (e = dos.storage.DirectoryAccess(r.drive - 'A', true); e != kErrNone) return e;
    std::error_code ec;
    if (!hostfs::remove(r.hostPath, ec)) return kErrAccessDenied;
    ForgetEntryAttributes(r.hostPath);
    return kErrNone;
}

DosError Rename(Dos& dos, const std::string& from, const std::string& to) {
    FileSystem& fs = dos.fs;
    Resolved a, b;
    DosError e = dos.storage.Lookup(from, a);
    if (e != kErrNone) return e;
    if (!a.exists) return kErrFileNotFound;
    if (a.device != DeviceKind::None) return kErrAccessDenied;
    e = dos.storage.Lookup(to, b);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    if (a.drive != b.drive) return kErrNotSameDevice;
    if (b.exists || b.device != DeviceKind::None) return kErrAccessDenied;
    const int drive = a.drive - 'A';
    // A directory keeps its parent; a file may move to another directory of the drive.
    if (a.isDirectory && a.hostPath.parent_path() != b.hostPath.parent_path()) return kErrAccessDenied;
    const bool toRoot = b.hostPath.parent_path() == fs.Media(drive)->folder;
    if (toRoot && a.hostPath.parent_path() != b.hostPath.parent_path() && fs.GetDrive(drive)->RootFull()) {
        return kErrAccessDenied;
    }
    if (e = dos.storage.DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    hostfs::rename(a.hostPath, b.hostPath, ec);
    if (ec) return kErrAccessDenied;
    MoveEntryAttributes(a.hostPath, b.hostPath);
    return kErrNone;
}

DosError Attributes(Dos& dos, const std::string& path, bool set, uint16_t& attributes) {
    Resolved r;
    DosError e = dos.storage.Lookup(path, r);
    if (e != kErrNone) return e;
    if (!r.exists || r.device != DeviceKind::None) return kErrFileNotFound;
    if (!set) {
        attributes = r.attributes;
        return kErrNone;
    }
    if ((attributes & ~uint16_t(kAttrChangeable)) != 0 || r.dosPath.size() <= 3) return kErrAccessDenied;
    if (e = dos.storage.DirectoryAccess(r.drive - 'A', true); e != kErrNone) return e;
    return SetEntryAttributes(r.hostPath, uint8_t(attributes)) ? kErrNone : kErrAccessDenied;
}

// 36h: sectors a cluster, free clusters, bytes a sector, clusters; FFFFh in AX for a bad drive.
void FreeSpaceCall(Dos& dos, Regs& r) {
    DiskSpace s;
    const int drive = r.DL() == 0 ? dos.fs.currentDrive : r.DL() - 1;
    if (FreeSpace(dos, drive, s) != kErrNone) {
        r.ax = 0xFFFF;
        return;
    }
    r.ax = s.sectorsPerCluster;
    r.bx = s.freeClusters;
    r.cx = s.bytesPerSector;
    r.dx = s.totalClusters;
}

// 47h: the drive's current directory at DS:SI, without the drive and the first backslash.
DosError CurrentDirectory(Dos& dos, Regs& r) {
    const int drive = r.DL() == 0 ? dos.fs.currentDrive : r.DL() - 1;
    const Drive* d = dos.fs.GetDrive(drive);
    if (d == nullptr) return kErrInvalidDrive;
    dos.pc.mem.WriteString(r.DsSi(), d->currentDir.substr(0, 63));
    r.ax = 0x0100;
    return kErrNone;
}

std::string PathAt(Dos& dos, FarPtr p) { return dos.pc.mem.ReadString(p, 127); }

// 0Dh: the disk buffers are written as they go, so a reset has nothing to do.
void ResetDisk(Dos&, Regs&) {}

// 0Eh: DL the new current drive (0 = A:); AL the number of drive letters.
void SelectDrive(Dos& dos, Regs& r) {
    if (dos.fs.DriveValid(r.DL())) dos.fs.currentDrive = r.DL();
    r.SetAL(uint8_t(dos.fs.LastDrive()));
}

// 19h: AL the current drive.
void CurrentDrive(Dos& dos, Regs& r) { r.SetAL(uint8_t(dos.fs.currentDrive)); }

void MakeDirCall(Dos& dos, Regs& r) { Finish(dos, r, MakeDir(dos, PathAt(dos, r.DsDx()))); }
void RemoveDirCall(Dos& dos, Regs& r) { Finish(dos, r, RemoveDir(dos, PathAt(dos, r.DsDx()))); }

// 3Bh: a directory that is not there is path not found, even on a drive that needs reading first.
void ChangeDirCall(Dos& dos, Regs& r) {
    const std::string path = PathAt(dos, r.DsDx());
    Resolved res;
    DosError e = dos.storage.Lookup(path, res);
    if (e == kErrNone || e == kErrFileNotFound) e = dos.fs.ChangeDir(path);
    Finish(dos, r, e);
}

void DeleteCall(Dos& dos, Regs& r) { Finish(dos, r, Delete(dos, PathAt(dos, r.DsDx()))); }

// 43h: AL 0 gets the attributes into CX, 1 sets them from CX.
void AttributesCall(Dos& dos, Regs& r) {
    if (r.AL() > 1) {
        Finish(dos, r, kErrInvalidFunction);
        return;
    }
    uint16_t attributes = r.cx;
    const DosError e = Attributes(dos, PathAt(dos, r.DsDx()), r.AL() == 1, attributes);
    if (e == kErrNone && r.AL() == 0) r.cx = attributes;
    Finish(dos, r, e);
}

void CurrentDirectoryCall(Dos& dos, Regs& r) { Finish(dos, r, CurrentDirectory(dos, r)); }

// 56h: DS:DX renamed to ES:DI.
void RenameCall(Dos& dos, Regs& r) {
    Finish(dos, r, Rename(dos, PathAt(dos, r.DsDx()), dos.pc.mem.ReadString(r.EsDi(), 127)));
}

}  // namespace

void AddDirectoryServices(ServiceTable& t) {
    t[0x0D] = ResetDisk;
    t[0x0E] = SelectDrive;
    t[0x19] = CurrentDrive;
    t[0x36] = FreeSpaceCall;
    t[0x39] = MakeDirCall;
    t[0x3A] = RemoveDirCall;
    t[0x3B] = ChangeDirCall;
    t[0x41] = DeleteCall;
    t[0x43] = AttributesCall;
    t[0x47] = CurrentDirectoryCall;
    t[0x56] = RenameCall;
}

}  // namespace dos
