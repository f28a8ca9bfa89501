// platform/dos/files.cpp: handles: create, open with access and sharing modes, read, write, seek,
// close, duplicate, date and time.
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"

namespace dos {

using machine::FarPtr;
using machine::Memory;
using machine::Regs;

namespace {
constexpr size_t kMaxOpenFiles = 40;   // FILES=40
constexpr uint32_t kDosSizeLimit = 0x7FFFFFFF;
constexpr uint8_t kAccessRead = 0, kAccessWrite = 1, kAccessReadWrite = 2;
constexpr uint8_t kShareCompat = 0, kShareDenyAll = 1, kShareDenyWrite = 2, kShareDenyRead = 3, kShareDenyNone = 4;

uint8_t Access(uint8_t mode) { return mode & 7; }
uint8_t Share(uint8_t mode) { return (mode >> 4) & 7; }

bool Denies(uint8_t share, uint8_t access) {
    switch (share) {
    case kShareDenyAll: return true;
    case kShareDenyWrite: return access != kAccessRead;
    case kShareDenyRead: return access != kAccessWrite;
    default: return false;
    }
}

uint32_t HostSize(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
    return uint32_t(std::min<off_t>(st.st_size, kDosSizeLimit));
}

}  // namespace

std::shared_ptr<OpenFile> Dos::HandleFile(uint16_t handle) {
    auto& m = pc_.mem;
    if (handle >= m.Word(currentPsp_, kPspHandleCount)) return nullptr;
    const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
    const uint8_t sft = m.Byte(jft + handle);
    if (sft >= fs.table.size()) return nullptr;
    return fs.table[sft];
}

int Dos::NewHandle(std::shared_ptr<OpenFile> f) {
    auto& m = pc_.mem;
    const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
    const uint16_t count = m.Word(currentPsp_, kPspHandleCount);
    int handle = -1;
    for (uint16_t h = 0; h < count; ++h) {
        if (m.Byte(jft + h) == 0xFF) {
            handle = h;
            break;
        }
    }
    if (handle < 0) return -1;
    size_t slot = 0;
    while (slot < fs.table.size() && fs.table[slot]) ++slot;
    if (slot == kMaxOpenFiles) return -1;
    if (slot == fs.table.size()) fs.table.push_back(nullptr);
    f->references = 1;
    fs.table[slot] = std::move(f);
    m.SetByte(jft + uint16_t(handle), uint8_t(slot));
    return handle;
}

DosError Dos::CloseHandle(uint16_t handle) {
    auto& m = pc_.mem;
    const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
    const uint8_t sft = m.Byte(jft + handle);
    m.SetByte(jft + handle, 0xFF);
    if (sft >= fs.table.size() || !fs.table[sft] || --fs.table[sft]->references > 0) return kErrNone;
    const std::shared_ptr<OpenFile> f = std::move(fs.table[sft]);
    return CloseFile(*f);
}

void Dos::CloseAllHandles(uint16_t psp) {
    const uint16_t saved = currentPsp_;
    currentPsp_ = psp;
    for (uint16_t h = 0; h < kHandleCount; ++h) {
        if (HandleFile(h)) CloseHandle(h);
    }
    currentPsp_ = saved;
}

// The directory entry learns the file's size, date and time when the file is closed.
DosError Dos::CloseFile(OpenFile& f) {
    if (f.device != DeviceKind::None || (!f.written && !f.stamp)) return kErrNone;
    if (const DosError e = DirectoryAccess(f.drive, true); e != kErrNone) return e;
    uint16_t date = 0, time = 0;
    Now(date, time);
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

DosError Dos::SharingAllows(const std::filesystem::path& host, uint8_t mode) const {
    for (const auto& other : fs.table) {
        if (!other || other->device != DeviceKind::None || other->hostPath != host) continue;
        const uint8_t oldShare = std::min<uint8_t>(Share(other->mode), kShareDenyNone);
        const uint8_t newShare = Share(mode);
        if (oldShare == kShareCompat && newShare == kShareCompat) continue;
        if (oldShare == kShareCompat || newShare == kShareCompat) return kErrSharingViolation;
        if (Denies(oldShare, Access(mode)) || Denies(newShare, Access(other->mode))) return kErrSharingViolation;
    }
    return kErrNone;
}

DosError Dos::OpenExisting(const Resolved& r, uint8_t mode, uint16_t& handle) {
    if (Access(mode) > kAccessReadWrite || Share(mode) > kShareDenyNone) return kErrInvalidAccess;
    auto f = std::make_shared<OpenFile>();
    f->mode = mode;
    f->dosPath = r.dosPath;
    f->device = r.device;
    f->drive = r.drive - 'A';
    if (r.device == DeviceKind::None) {
        if (!r.exists) return kErrFileNotFound;
        if (r.isDirectory) return kErrAccessDenied;
        if (Access(mode) != kAccessRead && (r.attributes & kAttrReadOnly) != 0) return kErrAccessDenied;
        if (const DosError e = SharingAllows(r.hostPath, mode); e != kErrNone) return e;
        const int flags = Access(mode) == kAccessRead ? O_RDONLY : Access(mode) == kAccessWrite ? O_WRONLY : O_RDWR;
        f->fd = ::open(r.hostPath.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
        if (f->fd < 0) return kErrAccessDenied;
        f->hostPath = r.hostPath;
        f->mediaFolder = fs.Media(f->drive) != nullptr ? fs.Media(f->drive)->folder : std::filesystem::path{};
    }
    const int h = NewHandle(std::move(f));
    if (h < 0) return kErrTooManyOpenFiles;
    handle = uint16_t(h);
    return kErrNone;
}

DosError Dos::CreateFile(const Resolved& r, uint8_t attributes, bool mustBeNew, uint8_t mode, uint16_t& handle) {
    if (r.device != DeviceKind::None) return mustBeNew ? kErrFileExists : OpenExisting(r, kAccessReadWrite, handle);
    if ((attributes & (kAttrVolume | kAttrDirectory)) != 0) return kErrAccessDenied;
    const int drive = r.drive - 'A';
    if (r.exists) {
        if (mustBeNew) return kErrFileExists;
        if (r.isDirectory || (r.attributes & kAttrReadOnly) != 0) return kErrAccessDenied;
        if (const DosError e = SharingAllows(r.hostPath, mode); e != kErrNone) return e;
    } else if (r.hostPath.parent_path() == fs.Media(drive)->folder && fs.RootFull(drive)) {
        return kErrAccessDenied;   // no free entry in a diskette's root
    }
    if (const DosError e = DirectoryAccess(drive, true); e != kErrNone) return e;
    auto f = std::make_shared<OpenFile>();
    f->mode = mode;
    f->dosPath = r.dosPath;
    f->drive = drive;
    f->fd = ::open(r.hostPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (f->fd < 0) return kErrAccessDenied;
    f->hostPath = r.hostPath;
    f->mediaFolder = fs.Media(drive)->folder;
    f->written = true;   // a new file is stamped with the time it was made
    ForgetEntryAttributes(r.hostPath);
    SetEntryAttributes(r.hostPath, uint8_t(attributes | kAttrArchive));
    const int h = NewHandle(std::move(f));
    if (h < 0) return kErrTooManyOpenFiles;
    handle = uint16_t(h);
    return kErrNone;
}

// 5Ah: a new file with a unique name in the directory the path names.
DosError Dos::CreateTemporary(FarPtr pathPtr, uint8_t attributes, uint16_t& handle) {
    auto& m = pc_.mem;
    std::string dir = m.ReadString(pathPtr, 66);
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
    uint32_t seed = m.Dword(machine::kDataSeg, 0x006C);
    for (int attempt = 0; attempt < 64; ++attempt, ++seed) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string name;
        for (int i = 7; i >= 0; --i) name.push_back(kHex[(seed >> (4 * i)) & 15]);
        Resolved r;
        if (const DosError e = Lookup(dir + name, r); e != kErrNone) return e == kErrFileNotFound ? kErrPathNotFound : e;
        if (r.exists) continue;
        const DosError e = CreateFile(r, attributes, true, kAccessReadWrite, handle);
        if (e == kErrNone) m.WriteString(pathPtr, dir + name);
        return e;
    }
    return kErrAccessDenied;
}

DosError Dos::ReadHandle(uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = HandleFile(handle);
    if (!f) return kErrInvalidHandle;
    if (Access(f->mode) == kAccessWrite) return kErrAccessDenied;
    if (f->device != DeviceKind::None) return DeviceRead(*f, buf, count, done);
    DosError e = kErrNone;
    if (FileAccess(*f, false, count, e) == AccessResult::Failed) return e;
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
uint32_t Dos::RoomFor(int drive, uint32_t size, uint32_t from, uint32_t end) {
    end = std::min(end, kDosSizeLimit);
    if (end <= size) return end > from ? end - from : 0;
    const DiskSpace space = fs.Space(drive);
    const uint64_t cluster = space.ClusterBytes();
    if (cluster == 0) return end > from ? end - from : 0;
    const uint64_t allocated = (size + cluster - 1) / cluster * cluster + space.FreeBytes();
    const uint64_t limit = std::min<uint64_t>(end, allocated);
    return limit > from ? uint32_t(limit - from) : 0;
}

// A write of 0 bytes makes the position the file's end.
DosError Dos::TruncateFile(OpenFile& f) {
    DosError e = kErrNone;
    const AccessResult a = FileAccess(f, true, 512, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) return kErrNone;
    const uint32_t size = HostSize(f.fd);
    const uint32_t end = f.position <= size ? f.position : size + RoomFor(f.drive, size, size, f.position);
    if (::ftruncate(f.fd, off_t(end)) != 0) return kErrAccessDenied;
    f.written = true;
    return kErrNone;
}

DosError Dos::WriteFile(OpenFile& f, const std::vector<uint8_t>& data, uint16_t& done) {
    done = 0;
    if (data.empty()) return TruncateFile(f);
    const uint32_t count = uint32_t(data.size());
    DosError e = kErrNone;
    AccessResult a = FileAccess(f, true, count, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) {   // DOS goes on as if the sectors were written
        done = uint16_t(count);
        f.position += count;
        return kErrNone;
    }
    const uint32_t room = RoomFor(f.drive, HostSize(f.fd), f.position, f.position + count);   // a full disk takes what it has room for
    devices::DiskUnit* unit = fs.Unit(f.drive);
    const uint32_t allowed = unit != nullptr ? unit->WriteBudget(room) : room;
    const ssize_t n = allowed == 0 ? 0 : ::pwrite(f.fd, data.data(), allowed, off_t(f.position));
    if (n < 0) return errno == ENOSPC ? kErrNone : kErrAccessDenied;
    if (unit != nullptr) unit->bytesWritten += uint32_t(n);
    f.position += uint32_t(n);
    f.written = true;
    done = uint16_t(n);
    if (allowed >= room || uint32_t(n) < allowed) return kErrNone;
    // The drive's write fault comes in the middle of the write.
    a = FileAccess(f, true, room - allowed, e);
    if (a == AccessResult::Failed) return e;
    if (a == AccessResult::Ignored) {
        f.position += room - allowed;
        done = uint16_t(room);
        return kErrNone;
    }
    const std::vector<uint8_t> rest(data.begin() + n, data.begin() + room);
    uint16_t more = 0;
    e = WriteFile(f, rest, more);
    done = uint16_t(done + more);
    return e;
}

DosError Dos::WriteHandle(uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = HandleFile(handle);
    if (!f) return kErrInvalidHandle;
    std::vector<uint8_t> data(count);
    if (count != 0) pc_.mem.ReadBlock(buf.Linear(), data);
    if (f->device != DeviceKind::None) return DeviceWrite(*f, data, done);
    if (Access(f->mode) == kAccessRead) return kErrAccessDenied;
    return WriteFile(*f, data, done);
}

// 42h: the position from the start, the position or the end; devices stay at 0.
DosError Dos::Seek(Regs& r) {
    auto f = HandleFile(r.bx);
    if (!f) return kErrInvalidHandle;
    if (r.AL() > 2) return kErrInvalidFunction;
    const int32_t delta = int32_t((uint32_t(r.cx) << 16) | r.dx);
    int64_t base = 0;
    if (r.AL() == 1) base = f->position;
    if (r.AL() == 2) base = HostSize(f->fd);
    f->position = f->device == DeviceKind::None ? uint32_t(base + delta) : 0;
    r.dx = uint16_t(f->position >> 16);
    r.ax = uint16_t(f->position);
    return kErrNone;
}

// 45h: a new handle for the same open file; 46h: handle CX made the same as BX.
DosError Dos::Duplicate(Regs& r) {
    auto& m = pc_.mem;
    auto f = HandleFile(r.bx);
    if (!f) return kErrInvalidHandle;
    const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
    const uint16_t count = m.Word(currentPsp_, kPspHandleCount);
    if (r.AH() == 0x46) {
        if (r.cx >= count) return kErrInvalidHandle;
        if (r.cx == r.bx) return kErrNone;
        if (HandleFile(r.cx)) CloseHandle(r.cx);
        m.SetByte(jft + r.cx, m.Byte(jft + r.bx));
        ++f->references;
        return kErrNone;
    }
    uint16_t h = 0;
    while (h < count && m.Byte(jft + h) != 0xFF) ++h;
    if (h == count) return kErrTooManyOpenFiles;
    m.SetByte(jft + h, m.Byte(jft + r.bx));
    ++f->references;
    r.ax = h;
    return kErrNone;
}

// 57h: a file's date and time; a new stamp is written to its entry when it is closed.
DosError Dos::Stamp(Regs& r) {
    auto f = HandleFile(r.bx);
    if (!f) return kErrInvalidHandle;
    if (r.AL() == 1) {
        if (f->device == DeviceKind::None) f->stamp = std::make_pair(r.dx, r.cx);
        return kErrNone;
    }
    if (r.AL() != 0) return kErrInvalidFunction;
    uint16_t date = 0, time = 0;
    Now(date, time);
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

bool Dos::FileService(Regs& r) {
    auto& m = pc_.mem;
    const auto path = [&] { return m.ReadString(r.DsDx(), 127); };
    DosError e = kErrNone;
    switch (r.AH()) {
    case 0x3C:
    case 0x5B: {
        uint16_t h = 0;
        Resolved res;
        e = Lookup(path(), res);
        if (e == kErrFileNotFound) e = kErrPathNotFound;
        if (e == kErrNone) e = CreateFile(res, uint8_t(r.cx), r.AH() == 0x5B, kAccessReadWrite, h);
        if (e == kErrNone) r.ax = h;
        break;
    }
    case 0x3D: {
        uint16_t h = 0;
        Resolved res;
        e = Lookup(path(), res);
        if (e == kErrNone) e = OpenExisting(res, r.AL(), h);
        if (e == kErrSharingViolation) {   // an open of DOS 2 reports access denied; 59h tells more
            r.ax = kErrAccessDenied;
            r.SetCarry(true);
            SetError(kErrSharingViolation);
            return true;
        }
        if (e == kErrNone) r.ax = h;
        break;
    }
    case 0x3E:
        e = HandleFile(r.bx) ? CloseHandle(r.bx) : kErrInvalidHandle;
        break;
    case 0x3F:
    case 0x40: {
        uint16_t done = 0;
        e = r.AH() == 0x3F ? ReadHandle(r.bx, r.DsDx(), r.cx, done) : WriteHandle(r.bx, r.DsDx(), r.cx, done);
        if (e == kErrNone) r.ax = done;
        break;
    }
    case 0x42:
        e = Seek(r);
        break;
    case 0x45:
    case 0x46:
        e = Duplicate(r);
        break;
    case 0x57:
        e = Stamp(r);
        break;
    case 0x5A: {
        uint16_t h = 0;
        e = CreateTemporary(r.DsDx(), uint8_t(r.cx), h);
        if (e == kErrNone) r.ax = h;
        break;
    }
    default:
        return false;
    }
    Finish(r, e);
    return true;
}

}  // namespace dos
