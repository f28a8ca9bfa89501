// platform/dos/files.cpp: handles: create, open with access and sharing modes, read, write, seek,
// close, duplicate, date and time, and their functions of int 21h.
#include "platform/dos/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/psp.h"

namespace dos {

using machine::FarPtr;
using machine::Regs;

namespace {
constexpr uint32_t kDosSizeLimit = 0x7FFFFFFF;
}  // namespace

uint32_t Files::Size(const OpenFile& f) {
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return 0;
    return uint32_t(std::min<off_t>(st.st_size, kDosSizeLimit));
}

DosError Files::Close(uint16_t psp, uint16_t handle) {
    const std::shared_ptr<OpenFile> f = table.Release(psp, handle);
    return f ? CloseEntry(*f) : kErrNone;
}

void Files::CloseAll(uint16_t psp) {
    for (uint16_t h = 0; h < kHandleCount; ++h) {
        if (table.Get(psp, h)) Close(psp, h);
    }
}

// The directory entry learns the file's size, date and time when the file is closed.
DosError Files::CloseEntry(OpenFile& f) {
    if (f.device != DeviceKind::None || (!f.written && !f.stamp)) return kErrNone;
    if (const DosError e = storage_.DirectoryAccess(f.drive, true); e != kErrNone) return e;
    uint16_t date = 0, time = 0;
    clock_.Now(date, time);
    if (f.stamp) std::tie(date, time) = *f.stamp;
    SetHostTime(f.hostPath, date, time);
    if (f.written) {
        std::error_code ec;
        const uint8_t attr = EntryAttributes(std::filesystem::directory_entry(f.hostPath, ec),
                                             ReadFolderAttributes(f.hostPath.parent_path()));
        if ((attr & kAttrArchive) == 0) SetEntryAttributes(f.hostPath, uint8_t(attr | kAttrArchive));
    }
    return kErrNone;
}

DosError Files::Open(uint16_t psp, const Resolved& r, uint8_t mode, uint16_t& handle) {
    if (AccessOf(mode) > kAccessReadWrite || ShareOf(mode) > kShareDenyNone) return kErrInvalidAccess;
    auto f = std::make_shared<OpenFile>();
    f->mode = mode;
    f->dosPath = r.dosPath;
    f->device = r.device;
    f->drive = r.drive - 'A';
    if (r.device == DeviceKind::None) {
        if (!r.exists) return kErrFileNotFound;
        if (r.isDirectory) return kErrAccessDenied;
        if (AccessOf(mode) != kAccessRead && (r.attributes & kAttrReadOnly) != 0) return kErrAccessDenied;
        if (const DosError e = table.SharingAllows(r.hostPath, mode); e != kErrNone) return e;
        const int flags = AccessOf(mode) == kAccessRead ? O_RDONLY : AccessOf(mode) == kAccessWrite ? O_WRONLY : O_RDWR;
        f->fd = ::open(r.hostPath.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
        if (f->fd < 0) return kErrAccessDenied;
        f->hostPath = r.hostPath;
        f->mediaFolder = fs_.Media(f->drive) != nullptr ? fs_.Media(f->drive)->folder : std::filesystem::path{};
    }
    const int h = table.Add(psp, std::move(f));
    if (h < 0) return kErrTooManyOpenFiles;
    handle = uint16_t(h);
    return kErrNone;
}

DosError Files::Create(uint16_t psp, const Resolved& r, uint8_t attributes, bool mustBeNew, uint8_t mode,
                       uint16_t& handle) {
    if (r.device != DeviceKind::None) return mustBeNew ? kErrFileExists : Open(psp, r, kAccessReadWrite, handle);
    if ((attributes & (kAttrVolume | kAttrDirectory)) != 0) return kErrAccessDenied;
    const int drive = r.drive - 'A';
    if (r.exists) {
        if (mustBeNew) return kErrFileExists;
        if (r.isDirectory || (r.attributes & kAttrReadOnly) != 0) return kErrAccessDenied;
        if (const DosError e = table.SharingAllows(r.hostPath, mode); e != kErrNone) return e;
    } else if (r.hostPath.parent_path() == fs_.Media(drive)->folder && fs_.GetDrive(drive)->RootFull()) {
        return kErrAccessDenied;   // no free entry in a diskette's root
    }
    if (const DosError e = storage_.DirectoryAccess(drive, true); e != kErrNone) return e;
    auto f = std::make_shared<OpenFile>();
    f->mode = mode;
    f->dosPath = r.dosPath;
    f->drive = drive;
    f->fd = ::open(r.hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (f->fd < 0) return kErrAccessDenied;
    f->hostPath = r.hostPath;
    f->mediaFolder = fs_.Media(drive)->folder;
    f->written = true;   // a new file is stamped with the time it was made
    ForgetEntryAttributes(r.hostPath);
    SetEntryAttributes(r.hostPath, uint8_t(attributes | kAttrArchive));
    const int h = table.Add(psp, std::move(f));
    if (h < 0) return kErrTooManyOpenFiles;
    handle = uint16_t(h);
    return kErrNone;
}

DosError Files::CreateTemporary(uint16_t psp, FarPtr pathPtr, uint8_t attributes, uint16_t& handle) {
    auto& m = pc_.mem;
    std::string dir = m.ReadString(pathPtr, 66);
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
    uint32_t seed = m.Dword(machine::kDataSeg, 0x006C);
    for (int attempt = 0; attempt < 64; ++attempt, ++seed) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string name;
        for (int i = 7; i >= 0; --i) name.push_back(kHex[(seed >> (4 * i)) & 15]);
        Resolved r;
        if (const DosError e = storage_.Lookup(dir + name, r); e != kErrNone) {
            return e == kErrFileNotFound ? kErrPathNotFound : e;
        }
        if (r.exists) continue;
        const DosError e = Create(psp, r, attributes, true, kAccessReadWrite, handle);
        if (e == kErrNone) m.WriteString(pathPtr, dir + name);
        return e;
    }
    return kErrAccessDenied;
}

DosError Files::Read(uint16_t psp, uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = table.Get(psp, handle);
    if (!f) return kErrInvalidHandle;
    if (AccessOf(f->mode) == kAccessWrite) return kErrAccessDenied;
    if (f->device != DeviceKind::None) return devices_.Read(*f, buf, count, done);
    DosError e = kErrNone;
    if (storage_.FileAccess(*f, false, count, e) == AccessResult::Failed) return e;
    std::vector<uint8_t> data(count);
    const ssize_t n = ::pread(f->fd, data.data(), count, off_t(f->position));
    if (n < 0) return kErrAccessDenied;
    data.resize(size_t(n));
    if (n > 0) pc_.mem.WriteBlock(buf.Linear(), data);
    f->position += uint32_t(n);
    done = uint16_t(n);
    return kErrNone;
}

// How much of a write from the file's position up to end the disk has room for.
uint32_t Files::RoomFor(int drive, uint32_t size, uint32_t from, uint32_t end) {
    end = std::min(end, kDosSizeLimit);
    if (end <= size) return end > from ? end - from : 0;
    const DiskSpace space = fs_.GetDrive(drive)->Space();
    const uint64_t cluster = space.ClusterBytes();
    if (cluster == 0) return end > from ? end - from : 0;
    const uint64_t allocated = (size + cluster - 1) / cluster * cluster + space.FreeBytes();
    const uint64_t limit = std::min<uint64_t>(end, allocated);
    return limit > from ? uint32_t(limit - from) : 0;
}

// A write of 0 bytes makes the position the file's end.
DosError Files::Truncate(OpenFile& f) {
    DosError e = kErrNone;
    const AccessResult a = storage_.FileAccess(f, true, 512, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) return kErrNone;
    const uint32_t size = Size(f);
    const uint32_t end = f.position <= size ? f.position : size + RoomFor(f.drive, size, size, f.position);
    if (::ftruncate(f.fd, off_t(end)) != 0) return kErrAccessDenied;
    f.written = true;
    return kErrNone;
}

DosError Files::WriteData(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done) {
    done = 0;
    if (data.empty()) return Truncate(f);
    const uint32_t count = uint32_t(data.size());
    DosError e = kErrNone;
    AccessResult a = storage_.FileAccess(f, true, count, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) {   // DOS goes on as if the sectors were written
        done = uint16_t(count);
        f.position += count;
        return kErrNone;
    }
    const uint32_t room = RoomFor(f.drive, Size(f), f.position, f.position + count);   // a full disk takes what it has room for
    devices::DiskUnit* unit = fs_.Unit(f.drive);
    const uint32_t allowed = unit != nullptr ? unit->WriteBudget(room) : room;
    const ssize_t n = allowed == 0 ? 0 : ::pwrite(f.fd, data.data(), allowed, off_t(f.position));
    if (n < 0) return errno == ENOSPC ? kErrNone : kErrAccessDenied;
    if (unit != nullptr) unit->bytesWritten += uint32_t(n);
    f.position += uint32_t(n);
    f.written = true;
    done = uint16_t(n);
    if (allowed >= room || uint32_t(n) < allowed) return kErrNone;
    // The drive's write fault comes in the middle of the write.
    a = storage_.FileAccess(f, true, room - allowed, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) {
        f.position += room - allowed;
        done = uint16_t(room);
        return kErrNone;
    }
    const std::vector<uint8_t> rest(data.begin() + n, data.begin() + room);
    uint16_t more = 0;
    e = WriteData(f, rest, more);
    done = uint16_t(done + more);
    return e;
}

DosError Files::Write(uint16_t psp, uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = table.Get(psp, handle);
    if (!f) return kErrInvalidHandle;
    std::vector<uint8_t> data(count);
    if (count != 0) pc_.mem.ReadBlock(buf.Linear(), data);
    if (f->device != DeviceKind::None) return devices_.Write(*f, data, done);
    if (AccessOf(f->mode) == kAccessRead) return kErrAccessDenied;
    return WriteData(*f, data, done);
}

namespace {

std::string PathAt(Dos& dos, FarPtr p) { return dos.pc.mem.ReadString(p, 127); }

// 3Ch, 5Bh: a file made anew (5Bh: only when there is none); AX its handle.
void CreateFile(Dos& dos, Regs& r) {
    uint16_t h = 0;
    Resolved res;
    DosError e = dos.storage.Lookup(PathAt(dos, r.DsDx()), res);
    if (e == kErrFileNotFound) e = kErrPathNotFound;
    if (e == kErrNone) e = dos.files.Create(dos.processes.Current(), res, uint8_t(r.cx), r.AH() == 0x5B, kAccessReadWrite, h);
    if (e == kErrNone) r.ax = h;
    Finish(dos, r, e);
}

// 3Dh: a file opened with the access and sharing byte in AL.
void OpenFileCall(Dos& dos, Regs& r) {
    uint16_t h = 0;
    Resolved res;
    DosError e = dos.storage.Lookup(PathAt(dos, r.DsDx()), res);
    if (e == kErrNone) e = dos.files.Open(dos.processes.Current(), res, r.AL(), h);
    if (e == kErrSharingViolation) {   // an open of DOS 2 reports access denied; 59h tells more
        r.ax = kErrAccessDenied;
        r.SetCarry(true);
        dos.storage.SetError(kErrSharingViolation);
        return;
    }
    if (e == kErrNone) r.ax = h;
    Finish(dos, r, e);
}

// 3Eh.
void CloseFile(Dos& dos, Regs& r) {
    const uint16_t psp = dos.processes.Current();
    Finish(dos, r, dos.files.table.Get(psp, r.bx) ? dos.files.Close(psp, r.bx) : kErrInvalidHandle);
}

// 3Fh, 40h: CX bytes at DS:DX; AX how many went.
void ReadOrWrite(Dos& dos, Regs& r) {
    uint16_t done = 0;
    const uint16_t psp = dos.processes.Current();
    const DosError e = r.AH() == 0x3F ? dos.files.Read(psp, r.bx, r.DsDx(), r.cx, done)
                                      : dos.files.Write(psp, r.bx, r.DsDx(), r.cx, done);
    if (e == kErrNone) r.ax = done;
    Finish(dos, r, e);
}

// 42h: the position from the start, the position or the end; devices stay at 0.
DosError SeekFile(Dos& dos, Regs& r) {
    auto f = dos.files.table.Get(dos.processes.Current(), r.bx);
    if (!f) return kErrInvalidHandle;
    if (r.AL() > 2) return kErrInvalidFunction;
    const int32_t delta = int32_t((uint32_t(r.cx) << 16) | r.dx);
    int64_t base = 0;
    if (r.AL() == 1) base = f->position;
    if (r.AL() == 2) base = Files::Size(*f);
    f->position = f->device == DeviceKind::None ? uint32_t(base + delta) : 0;
    r.dx = uint16_t(f->position >> 16);
    r.ax = uint16_t(f->position);
    return kErrNone;
}

void Seek(Dos& dos, Regs& r) { Finish(dos, r, SeekFile(dos, r)); }

// 45h: a new handle for the same open file; 46h: handle CX made the same as BX.
DosError DuplicateHandle(Dos& dos, Regs& r) {
    FileTable& table = dos.files.table;
    const uint16_t psp = dos.processes.Current();
    if (!table.Get(psp, r.bx)) return kErrInvalidHandle;
    if (r.AH() == 0x46) {
        if (r.cx >= table.HandleCount(psp)) return kErrInvalidHandle;
        if (r.cx == r.bx) return kErrNone;
        if (table.Get(psp, r.cx)) dos.files.Close(psp, r.cx);
        table.Alias(psp, r.bx, r.cx);
        return kErrNone;
    }
    uint16_t copy = 0;
    const DosError e = table.Duplicate(psp, r.bx, copy);
    if (e == kErrNone) r.ax = copy;
    return e;
}

void Duplicate(Dos& dos, Regs& r) { Finish(dos, r, DuplicateHandle(dos, r)); }

// 57h: a file's date and time; a new stamp is written to its entry when it is closed.
DosError StampFile(Dos& dos, Regs& r) {
    auto f = dos.files.table.Get(dos.processes.Current(), r.bx);
    if (!f) return kErrInvalidHandle;
    if (r.AL() == 1) {
        if (f->device == DeviceKind::None) f->stamp = std::make_pair(r.dx, r.cx);
        return kErrNone;
    }
    if (r.AL() != 0) return kErrInvalidFunction;
    uint16_t date = 0, time = 0;
    dos.clock.Now(date, time);
    if (f->stamp) {
        std::tie(date, time) = *f->stamp;
    } else if (f->device == DeviceKind::None && !f->written) {
        std::error_code ec;
        DosDateTime(std::filesystem::last_write_time(f->hostPath, ec), date, time);
    }
    r.cx = time;
    r.dx = date;
    return kErrNone;
}

void Stamp(Dos& dos, Regs& r) { Finish(dos, r, StampFile(dos, r)); }

// 5Ah: AX the handle of a file with a name of its own.
void CreateTemporary(Dos& dos, Regs& r) {
    uint16_t h = 0;
    const DosError e = dos.files.CreateTemporary(dos.processes.Current(), r.DsDx(), uint8_t(r.cx), h);
    if (e == kErrNone) r.ax = h;
    Finish(dos, r, e);
}

}  // namespace

void AddFileServices(ServiceTable& t) {
    t[0x3C] = CreateFile;
    t[0x5B] = CreateFile;
    t[0x3D] = OpenFileCall;
    t[0x3E] = CloseFile;
    t[0x3F] = ReadOrWrite;
    t[0x40] = ReadOrWrite;
    t[0x42] = Seek;
    t[0x45] = Duplicate;
    t[0x46] = Duplicate;
    t[0x57] = Stamp;
    t[0x5A] = CreateTemporary;
}

}  // namespace dos
