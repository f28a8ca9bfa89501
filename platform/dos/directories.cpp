// platform/dos/directories.cpp: drives and directories: the current drive and directory, making,
// removing and renaming, deleting, attributes, free space, and find first/next with volume labels.
#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

namespace fs = std::filesystem;
using machine::FarPtr;
using machine::Regs;

namespace {

// The DTA's search state (the first 21 bytes) and the found entry.
constexpr uint16_t kDtaDrive = 0x00, kDtaPattern = 0x01, kDtaAttr = 0x0C, kDtaIndex = 0x0D, kDtaDir = 0x0F,
                   kDtaFoundAttr = 0x15, kDtaTime = 0x16, kDtaDate = 0x18, kDtaSize = 0x1A, kDtaName = 0x1E;
constexpr uint16_t kEntriesPerSector = 16;

// Hidden, system and directory entries are found only when the search asks for them; a search
// for the label alone finds only the label.
bool AttributesMatch(uint8_t entry, uint8_t search) {
    if (search == kAttrVolume) return (entry & kAttrVolume) != 0;
    if (entry & kAttrVolume) return (search & kAttrVolume) != 0;
    return (entry & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~search) == 0;
}

bool VisibleEntriesOnly(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().filename() != kAttributeFile) return false;
    }
    return true;
}

}  // namespace

DosError Dos::FreeSpace(int drive, DiskSpace& space) {
    if (!fs.DriveValid(drive)) return kErrInvalidDrive;
    DosError e = kErrNone;
    if (DiskAccess(drive, false, DiskArea::Fat, 512, e) == AccessResult::Failed) return e;
    space = fs.Space(drive);
    return space.sectorsPerCluster == 0 ? kErrInvalidDrive : kErrNone;
}

DosError Dos::MakeDir(const std::string& path) {
    Resolved r;
    DosError e = Lookup(path, r);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    const int drive = r.drive - 'A';
    if (r.exists || r.device != DeviceKind::None) return kErrAccessDenied;
    const bool inRoot = r.hostPath.parent_path() == fs.Media(drive)->folder;
    if ((inRoot && fs.RootFull(drive)) || fs.Space(drive).freeClusters == 0) return kErrAccessDenied;
    if (e = DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    if (!fs::create_directory(r.hostPath, ec)) return kErrAccessDenied;
    uint16_t date = 0, time = 0;
    Now(date, time);
    SetHostTime(r.hostPath, date, time);
    return kErrNone;
}

DosError Dos::RemoveDir(const std::string& path) {
    Resolved r;
    DosError e = Lookup(path, r);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    if (!r.exists || !r.isDirectory) return kErrPathNotFound;
    const int drive = r.drive - 'A';
    if (r.dosPath.size() <= 3) return kErrAccessDenied;
    if (r.dosPath.substr(3) == fs.GetDrive(drive)->currentDir) return kErrCurrentDirectory;
    if (!fs.List(r.hostPath).empty() || !VisibleEntriesOnly(r.hostPath)) return kErrAccessDenied;
    if (e = DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    fs::remove(r.hostPath / kAttributeFile, ec);
    if (!fs::remove(r.hostPath, ec)) return kErrAccessDenied;
    ForgetEntryAttributes(r.hostPath);
    return kErrNone;
}

DosError Dos::Delete(const std::string& path) {
    Resolved r;
    DosError e = Lookup(path, r);
    if (e != kErrNone) return e;
    if (r.device != DeviceKind::None || r.isDirectory) return kErrAccessDenied;
    if (!r.exists) return kErrFileNotFound;
    if (r.attributes & kAttrReadOnly) return kErrAccessDenied;
    if (e = DirectoryAccess(r.drive - 'A', true); e != kErrNone) return e;
    std::error_code ec;
    if (!fs::remove(r.hostPath, ec)) return kErrAccessDenied;
    ForgetEntryAttributes(r.hostPath);
    return kErrNone;
}

DosError Dos::Rename(const std::string& from, const std::string& to) {
    Resolved a, b;
    DosError e = Lookup(from, a);
    if (e != kErrNone) return e;
    if (!a.exists) return kErrFileNotFound;
    if (a.device != DeviceKind::None) return kErrAccessDenied;
    e = Lookup(to, b);
    if (e == kErrFileNotFound) return kErrPathNotFound;
    if (e != kErrNone) return e;
    if (a.drive != b.drive) return kErrNotSameDevice;
    if (b.exists || b.device != DeviceKind::None) return kErrAccessDenied;
    const int drive = a.drive - 'A';
    // A directory keeps its parent; a file may move to another directory of the drive.
    if (a.isDirectory && a.hostPath.parent_path() != b.hostPath.parent_path()) return kErrAccessDenied;
    const bool toRoot = b.hostPath.parent_path() == fs.Media(drive)->folder;
    if (toRoot && a.hostPath.parent_path() != b.hostPath.parent_path() && fs.RootFull(drive)) return kErrAccessDenied;
    if (e = DirectoryAccess(drive, true); e != kErrNone) return e;
    std::error_code ec;
    fs::rename(a.hostPath, b.hostPath, ec);
    if (ec) return kErrAccessDenied;
    MoveEntryAttributes(a.hostPath, b.hostPath);
    return kErrNone;
}

DosError Dos::Attributes(const std::string& path, bool set, uint16_t& attributes) {
    Resolved r;
    DosError e = Lookup(path, r);
    if (e != kErrNone) return e;
    if (!r.exists || r.device != DeviceKind::None) return kErrFileNotFound;
    if (!set) {
        attributes = r.attributes;
        return kErrNone;
    }
    if ((attributes & ~uint16_t(kAttrChangeable)) != 0 || r.dosPath.size() <= 3) return kErrAccessDenied;
    if (e = DirectoryAccess(r.drive - 'A', true); e != kErrNone) return e;
    return SetEntryAttributes(r.hostPath, uint8_t(attributes)) ? kErrNone : kErrAccessDenied;
}

DosError Dos::FindFirst(const std::string& search, uint8_t attributes) {
    auto& m = pc_.mem;
    const size_t cut = search.find_last_of("\\/:");
    const std::string dirPart = cut == std::string::npos ? "" : search.substr(0, cut + 1);
    const std::string namePart = cut == std::string::npos ? search : search.substr(cut + 1);
    if (dirPart.find_first_of("*?") != std::string::npos) return kErrPathNotFound;
    Resolved dir;
    const DosError e = Lookup(dirPart.empty() ? "." : (dirPart.back() == ':' ? dirPart + "." : dirPart), dir);
    if (e == kErrNotReady || (e >= kErrWriteProtect && e <= kErrGeneralFailure)) return e;
    if (e != kErrNone || !dir.exists || !dir.isDirectory) return kErrPathNotFound;
    const int drive = dir.drive - 'A';
    SearchDir sd{drive, dir.dosPath, dir.hostPath, fs.Media(drive)->folder, dir.dosPath.size() == 3};
    auto it = std::find_if(searchDirs_.begin(), searchDirs_.end(), [&](const SearchDir& o) {
        return o.drive == sd.drive && o.hostPath == sd.hostPath && o.mediaFolder == sd.mediaFolder;
    });
    if (it == searchDirs_.end()) it = searchDirs_.insert(searchDirs_.end(), sd);
    const FarPtr dta = dta_;
    m.SetByte(dta + kDtaDrive, uint8_t((drive + 1) | (sd.root ? 0x80 : 0)));
    const auto pattern = FcbName(namePart.empty() ? "*.*" : Upper(namePart));
    for (size_t i = 0; i < 11; ++i) m.SetByte(dta + uint16_t(kDtaPattern + i), uint8_t(pattern[i]));
    m.SetByte(dta + kDtaAttr, attributes);
    m.SetWord(dta + kDtaIndex, 0);
    m.SetWord(dta + kDtaDir, uint16_t(it - searchDirs_.begin()));
    return FindNext(dta);
}

DosError Dos::FindNext(FarPtr dta) {
    auto& m = pc_.mem;
    const uint16_t dirId = m.Word(dta + kDtaDir);
    if (dirId >= searchDirs_.size()) return kErrNoMoreFiles;
    const SearchDir sd = searchDirs_[dirId];
    const devices::DiskMedia* media = fs.Media(sd.drive);
    const uint16_t from = m.Word(dta + kDtaIndex);
    if (from > 0 && from % kEntriesPerSector == 0) {   // the next sector of the directory is read
        if (const DosError e = DirectoryAccess(sd.drive, false); e != kErrNone) return e;
        media = fs.Media(sd.drive);
    }
    if (media == nullptr || media->folder != sd.mediaFolder) return kErrNoMoreFiles;   // another disk
    std::array<char, 11> pattern;
    for (size_t i = 0; i < 11; ++i) pattern[i] = char(m.Byte(dta + uint16_t(kDtaPattern + i)));
    const uint8_t attr = m.Byte(dta + kDtaAttr);
    std::vector<DirEntry> entries = fs.List(sd.hostPath);
    if (!sd.root) {
        entries.insert(entries.begin(), {DirEntry{".", kAttrDirectory}, DirEntry{"..", kAttrDirectory}});
    } else if (const std::string label = fs.Label(sd.drive); !label.empty()) {
        DirEntry volume{LabelAsName(label), kAttrVolume};
        std::error_code ec;
        DosDateTime(fs::last_write_time(sd.hostPath, ec), volume.date, volume.time);
        entries.insert(entries.begin(), volume);
    }
    for (uint16_t i = from; i < entries.size(); ++i) {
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
    m.SetWord(dta + kDtaIndex, uint16_t(std::min<size_t>(entries.size(), 0xFFFF)));
    return kErrNoMoreFiles;
}

bool Dos::FindService(Regs& r) {
    DosError e = kErrNone;
    switch (r.AH()) {
    case 0x1A:
        dta_ = r.DsDx();
        return true;
    case 0x2F:
        r.es = dta_.seg;
        r.bx = dta_.off;
        return true;
    case 0x4E:
        e = FindFirst(pc_.mem.ReadString(r.DsDx(), 127), r.CL());
        if (e == kErrNone) r.ax = 0;
        break;
    case 0x4F:
        e = FindNext(dta_);
        if (e == kErrNone) r.ax = 0;
        break;
    default:
        return false;
    }
    Finish(r, e);
    return true;
}

// 36h: sectors a cluster, free clusters, bytes a sector, clusters; FFFFh in AX for a bad drive.
void Dos::FreeSpaceCall(Regs& r) {
    DiskSpace s;
    const int drive = r.DL() == 0 ? fs.currentDrive : r.DL() - 1;
    if (FreeSpace(drive, s) != kErrNone) {
        r.ax = 0xFFFF;
        return;
    }
    r.ax = s.sectorsPerCluster;
    r.bx = s.freeClusters;
    r.cx = s.bytesPerSector;
    r.dx = s.totalClusters;
}

// 47h: the drive's current directory at DS:SI, without the drive and the first backslash.
DosError Dos::CurrentDirectoryCall(Regs& r) {
    const int drive = r.DL() == 0 ? fs.currentDrive : r.DL() - 1;
    const Drive* d = fs.GetDrive(drive);
    if (d == nullptr) return kErrInvalidDrive;
    pc_.mem.WriteString(r.DsSi(), d->currentDir.substr(0, 63));
    r.ax = 0x0100;
    return kErrNone;
}

bool Dos::DirectoryService(Regs& r) {
    auto& m = pc_.mem;
    const auto path = [&] { return m.ReadString(r.DsDx(), 127); };
    DosError e = kErrNone;
    switch (r.AH()) {
    case 0x0D:
        return true;
    case 0x0E:
        if (fs.DriveValid(r.DL())) fs.currentDrive = r.DL();
        r.SetAL(uint8_t(fs.LastDrive()));
        return true;
    case 0x19:
        r.SetAL(uint8_t(fs.currentDrive));
        return true;
    case 0x36:
        FreeSpaceCall(r);
        return true;
    case 0x39:
        e = MakeDir(path());
        break;
    case 0x3A:
        e = RemoveDir(path());
        break;
    case 0x3B: {
        Resolved res;
        e = Lookup(path(), res);
        if (e == kErrNone || e == kErrFileNotFound) e = fs.ChangeDir(path());
        break;
    }
    case 0x41:
        e = Delete(path());
        break;
    case 0x43: {
        if (r.AL() > 1) {
            e = kErrInvalidFunction;
            break;
        }
        uint16_t attributes = r.cx;
        e = Attributes(path(), r.AL() == 1, attributes);
        if (e == kErrNone && r.AL() == 0) r.cx = attributes;
        break;
    }
    case 0x47:
        e = CurrentDirectoryCall(r);
        break;
    case 0x56:
        e = Rename(path(), m.ReadString(r.EsDi(), 127));
        break;
    default:
        return false;
    }
    Finish(r, e);
    return true;
}

}  // namespace dos
