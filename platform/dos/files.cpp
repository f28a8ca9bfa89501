// platform/dos/files.cpp: handles, files, directories and find first/next.
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

using machine::FarPtr;
using machine::Memory;
using machine::Regs;

namespace {
constexpr size_t kMaxOpenFiles = 40;   // FILES=40

// The DTA's search state (the first 21 bytes) and the found entry.
constexpr uint16_t kDtaDrive = 0x00, kDtaPattern = 0x01, kDtaAttr = 0x0C, kDtaIndex = 0x0D, kDtaDir = 0x0F,
                   kDtaFoundAttr = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A, kDtaName = 0x1E;

// Hidden, system and directory entries are found only when the search asks for them.
bool AttributesMatch(uint8_t entry, uint8_t search) {
    if (search == kAttrVolume) return (entry & kAttrVolume) != 0;
    if (entry & kAttrVolume) return (search & kAttrVolume) != 0;
    return (entry & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~search) == 0;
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

void Dos::CloseHandle(uint16_t handle) {
    auto& m = pc_.mem;
    const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
    const uint8_t sft = m.Byte(jft + handle);
    m.SetByte(jft + handle, 0xFF);
    if (sft < fs.table.size() && fs.table[sft] && --fs.table[sft]->references <= 0) fs.table[sft] = nullptr;
}

void Dos::CloseAllHandles(uint16_t psp) {
    const uint16_t saved = currentPsp_;
    currentPsp_ = psp;
    for (uint16_t h = 0; h < kHandleCount; ++h) {
        if (HandleFile(h)) CloseHandle(h);
    }
    currentPsp_ = saved;
}

DosError Dos::OpenFileAt(const std::string& path, uint8_t mode, bool create, bool mustBeNew, uint16_t& handle) {
    Resolved r;
    if (const DosError e = fs.Resolve(path, r); e != kErrNone) return e == kErrFileNotFound && create ? kErrPathNotFound : e;
    auto f = std::make_shared<OpenFile>();
    f->mode = mode;
    f->dosPath = r.dosPath;
    f->device = r.device;
    if (r.device == DeviceKind::None) {
        if (r.isDirectory) return kErrAccessDenied;
        if (mustBeNew && r.exists) return kErrFileExists;
        if (!create && !r.exists) return kErrFileNotFound;
        const uint8_t access = mode & 7;
        if (!create && access > 2) return kErrInvalidAccess;
        if (r.exists && (create || access != 0) && ::access(r.hostPath.c_str(), W_OK) != 0) return kErrAccessDenied;
        const int flags = create ? (O_RDWR | O_CREAT | O_TRUNC) : access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
        f->fd = ::open(r.hostPath.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (f->fd < 0) return kErrAccessDenied;
        f->hostPath = r.hostPath;
    }
    const int h = NewHandle(std::move(f));
    if (h < 0) return kErrTooManyOpenFiles;
    handle = uint16_t(h);
    return kErrNone;
}

DosError Dos::ReadHandle(uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = HandleFile(handle);
    if (!f) return kErrInvalidHandle;
    if ((f->mode & 7) == 1) return kErrAccessDenied;
    auto& m = pc_.mem;
    switch (f->device) {
    case DeviceKind::Con: {
        if (f->raw) {
            for (; done < count; ++done) m.SetByte(buf + done, ConsoleIn(false));
            return kErrNone;
        }
        std::string line = ReadLine(128, true) + "\r\n";
        ConsoleOut('\n');
        done = uint16_t(std::min<size_t>(line.size(), count));
        for (uint16_t i = 0; i < done; ++i) m.SetByte(buf + i, uint8_t(line[i]));
        return kErrNone;
    }
    case DeviceKind::None: {
        std::vector<uint8_t> data(count);
        const ssize_t n = ::pread(f->fd, data.data(), count, off_t(f->position));
        if (n < 0) return kErrReadFault;
        data.resize(size_t(n));
        m.WriteBlock(buf.Linear(), data);
        f->position += uint32_t(n);
        done = uint16_t(n);
        return kErrNone;
    }
    default:
        return kErrNone;   // NUL, AUX and PRN give nothing to read
    }
}

DosError Dos::WriteHandle(uint16_t handle, FarPtr buf, uint16_t count, uint16_t& done) {
    done = 0;
    auto f = HandleFile(handle);
    if (!f) return kErrInvalidHandle;
    if ((f->mode & 7) == 0 && f->device == DeviceKind::None) return kErrAccessDenied;
    auto& m = pc_.mem;
    std::vector<uint8_t> data(count);
    m.ReadBlock(buf.Linear(), data);
    switch (f->device) {
    case DeviceKind::Con:
        for (uint8_t c : data) ConsoleOut(c);
        done = count;
        return kErrNone;
    case DeviceKind::None: {
        if (count == 0) {  // a write of nothing sets the file's end here
            if (::ftruncate(f->fd, off_t(f->position)) != 0) return kErrWriteFault;
            return kErrNone;
        }
        const ssize_t n = ::pwrite(f->fd, data.data(), count, off_t(f->position));
        if (n < 0) return kErrWriteFault;
        f->position += uint32_t(n);
        done = uint16_t(n);
        return kErrNone;
    }
    default:
        done = count;
        return kErrNone;
    }
}

DosError Dos::FindNext(FarPtr dta) {
    auto& m = pc_.mem;
    const uint16_t dirId = m.Word(dta + kDtaDir);
    if (dirId >= searchDirs_.size()) return kErrNoMoreFiles;
    std::array<char, 11> pattern;
    for (size_t i = 0; i < 11; ++i) pattern[i] = char(m.Byte(dta + uint16_t(kDtaPattern + i)));
    const uint8_t attr = m.Byte(dta + kDtaAttr);
    const bool root = (m.Byte(dta + kDtaDrive) & 0x80) != 0;
    std::vector<DirEntry> entries = fs.List(searchDirs_[dirId]);
    if (!root) {
        DirEntry dot{".", kAttrDirectory};
        DirEntry dotdot{"..", kAttrDirectory};
        entries.insert(entries.begin(), {dot, dotdot});
    }
    for (uint16_t i = m.Word(dta + kDtaIndex); i < entries.size(); ++i) {
        const DirEntry& e = entries[i];
        const bool dotName = e.name == "." || e.name == "..";
        if (dotName ? (pattern != FcbName("????????.???") || !(attr & kAttrDirectory)) : !WildcardMatch(pattern, e.name)) {
            continue;
        }
        if (!AttributesMatch(e.attributes, attr)) continue;
        m.SetWord(dta + kDtaIndex, uint16_t(i + 1));
        m.SetByte(dta + kDtaFoundAttr, e.attributes);
        m.SetWord(dta + kDtaTime, e.time);
        m.SetWord(dta + kDtaDate, e.date);
        m.SetDword(dta + kDtaSize, e.size);
        for (size_t k = 0; k < 13; ++k) m.SetByte(dta + uint16_t(kDtaName + k), k < e.name.size() ? uint8_t(e.name[k]) : 0);
        return kErrNone;
    }
    m.SetWord(dta + kDtaIndex, uint16_t(entries.size()));
    return kErrNoMoreFiles;
}

bool Dos::FileService(Regs& r) {
    auto& m = pc_.mem;
    const auto path = [&] { return m.ReadString(r.DsDx(), 127); };
    DosError e = kErrNone;
    switch (r.AH()) {
    case 0x0D:
        return true;
    case 0x0E:
        if (fs.DriveValid(r.DL())) fs.currentDrive = r.DL();
        r.SetAL(5);
        return true;
    case 0x19:
        r.SetAL(uint8_t(fs.currentDrive));
        return true;
    case 0x1A:
        dta_ = r.DsDx();
        return true;
    case 0x2F:
        r.es = dta_.seg;
        r.bx = dta_.off;
        return true;
    case 0x3B:
        e = fs.ChangeDir(path());
        break;
    case 0x3C:
    case 0x5B: {
        uint16_t h = 0;
        e = OpenFileAt(path(), 2, true, r.AH() == 0x5B, h);
        if (e == kErrNone) r.ax = h;
        break;
    }
    case 0x3D: {
        uint16_t h = 0;
        e = OpenFileAt(path(), r.AL(), false, false, h);
        if (e == kErrNone) r.ax = h;
        break;
    }
    case 0x3E:
        if (!HandleFile(r.bx)) {
            e = kErrInvalidHandle;
        } else {
            CloseHandle(r.bx);
        }
        break;
    case 0x3F:
    case 0x40: {
        uint16_t done = 0;
        e = r.AH() == 0x3F ? ReadHandle(r.bx, r.DsDx(), r.cx, done) : WriteHandle(r.bx, r.DsDx(), r.cx, done);
        if (e == kErrNone) r.ax = done;
        break;
    }
    case 0x41: {
        Resolved res;
        e = fs.Resolve(path(), res);
        if (e == kErrNone && (!res.exists || res.device != DeviceKind::None)) e = kErrFileNotFound;
        if (e == kErrNone && res.isDirectory) e = kErrAccessDenied;
        if (e == kErrNone && ::unlink(res.hostPath.c_str()) != 0) e = kErrAccessDenied;
        break;
    }
    case 0x42: {
        auto f = HandleFile(r.bx);
        if (!f) {
            e = kErrInvalidHandle;
            break;
        }
        if (r.AL() > 2) {
            e = kErrInvalidFunction;
            break;
        }
        const int32_t delta = int32_t((uint32_t(r.cx) << 16) | r.dx);
        int64_t base = 0;
        if (r.AL() == 1) base = f->position;
        if (r.AL() == 2 && f->fd >= 0) {
            struct stat st {};
            if (::fstat(f->fd, &st) == 0) base = st.st_size;
        }
        f->position = uint32_t(base + delta);
        r.dx = uint16_t(f->position >> 16);
        r.ax = uint16_t(f->position);
        break;
    }
    case 0x43: {
        Resolved res;
        e = fs.Resolve(path(), res);
        if (e == kErrNone && !res.exists) e = kErrFileNotFound;
        if (e == kErrNone && r.AL() == 0) {
            r.cx = res.isDirectory ? kAttrDirectory : kAttrArchive;
            if (!res.isDirectory && ::access(res.hostPath.c_str(), W_OK) != 0) r.cx |= kAttrReadOnly;
        }
        break;
    }
    case 0x45:
    case 0x46: {
        auto f = HandleFile(r.bx);
        if (!f) {
            e = kErrInvalidHandle;
            break;
        }
        const FarPtr jft = m.Far(Memory::Lin(currentPsp_, kPspHandlePtr));
        if (r.AH() == 0x46) {
            if (r.cx >= m.Word(currentPsp_, kPspHandleCount)) {
                e = kErrInvalidHandle;
                break;
            }
            if (HandleFile(r.cx)) CloseHandle(r.cx);
            m.SetByte(jft + r.cx, m.Byte(jft + r.bx));
            ++f->references;
            break;
        }
        uint16_t count = m.Word(currentPsp_, kPspHandleCount), h = 0;
        while (h < count && m.Byte(jft + h) != 0xFF) ++h;
        if (h == count) {
            e = kErrTooManyOpenFiles;
            break;
        }
        m.SetByte(jft + h, m.Byte(jft + r.bx));
        ++f->references;
        r.ax = h;
        break;
    }
    case 0x47: {
        const int drive = r.DL() == 0 ? fs.currentDrive : r.DL() - 1;
        const Drive* d = fs.GetDrive(drive);
        if (d == nullptr) {
            e = kErrInvalidDrive;
            break;
        }
        m.WriteString(r.DsSi(), d->currentDir.substr(0, 63));
        r.ax = 0x0100;
        break;
    }
    case 0x4E: {
        const std::string spec = path();
        const size_t cut = spec.find_last_of("\\/:");
        const std::string dirPart = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
        const std::string namePart = cut == std::string::npos ? spec : spec.substr(cut + 1);
        Resolved dir;
        e = fs.Resolve(dirPart.empty() ? "." : (dirPart.back() == ':' ? dirPart + "." : dirPart), dir);
        if (e != kErrNone || !dir.exists || !dir.isDirectory) {
            e = kErrPathNotFound;
            break;
        }
        auto it = std::find(searchDirs_.begin(), searchDirs_.end(), dir.hostPath);
        if (it == searchDirs_.end()) it = searchDirs_.insert(searchDirs_.end(), dir.hostPath);
        const FarPtr dta = dta_;
        const bool root = dir.dosPath.size() == 3;
        m.SetByte(dta + kDtaDrive, uint8_t((dir.drive - 'A' + 1) | (root ? 0x80 : 0)));
        const auto pattern = FcbName(namePart.empty() ? "*.*" : Upper(namePart));
        for (size_t i = 0; i < 11; ++i) m.SetByte(dta + uint16_t(kDtaPattern + i), uint8_t(pattern[i]));
        m.SetByte(dta + kDtaAttr, r.CL());
        m.SetWord(dta + kDtaIndex, 0);
        m.SetWord(dta + kDtaDir, uint16_t(it - searchDirs_.begin()));
        e = FindNext(dta);
        break;
    }
    case 0x4F:
        e = FindNext(dta_);
        break;
    default:
        return false;
    }
    if (e != kErrNone) {
        Fail(r, e);
    } else {
        Ok(r);
    }
    return true;
}

}  // namespace dos
