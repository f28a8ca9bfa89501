// platform/dos/filesystem.cpp: drives, DOS names and paths on host folders, free space.
#include "platform/dos/filesystem.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxPath = 67;          // "C:\" and the 64 characters of a current directory
constexpr int kMaxDepth = 32;            // how deep the free-space count follows subdirectories
constexpr uint64_t kDosSizeLimit = 0x7FFFFFFF;

bool NameChar(unsigned char c) {
    if (c >= 0x80) return true;
    if (std::isalnum(c)) return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// DOS keeps the first eight characters of a name and three of its extension.
std::string Truncate83(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return name.substr(0, 8);
    return name.substr(0, std::min<size_t>(dot, 8)) + "." + name.substr(dot + 1, 3);
}

// Device names are found in every directory, whatever extension follows them.
DeviceKind DeviceName(const std::string& component) {
    const std::string base = component.substr(0, component.find('.'));
    if (base == "CON") return DeviceKind::Con;
    if (base == "NUL") return DeviceKind::Nul;
    if (base == "PRN" || base == "LPT1") return DeviceKind::Prn;
    if (base == "LPT2") return DeviceKind::Lpt2;
    if (base == "LPT3") return DeviceKind::Lpt3;
    if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4") return DeviceKind::Aux;
    if (base == "CLOCK$") return DeviceKind::Clock;
    return DeviceKind::None;
}

// The host entry in dir whose name, as DOS sees it, equals name.
std::optional<fs::directory_entry> FindEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    std::optional<fs::directory_entry> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_symlink(ec)) continue;  // a link could lead out of the drive's folder
        const std::string host = e.path().filename().string();
        if (!IsValid83(host) || Upper(host) != name) continue;
        if (!found || host < found->path().filename().string()) found = e;
    }
    return found;
}

uint64_t Clusters(uint64_t bytes, uint64_t clusterBytes) { return (bytes + clusterBytes - 1) / clusterBytes; }

// The clusters the visible entries of a folder take; a subdirectory takes at least one for its
// own entries, "." and ".." among them.
uint64_t ClustersUsed(const fs::path& dir, uint64_t clusterBytes, int depth) {
    uint64_t used = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_symlink(ec) || !IsValid83(e.path().filename().string())) continue;
        if (e.is_directory(ec)) {
            if (depth >= kMaxDepth) continue;
            uint64_t entries = 2;
            for (const auto& inner : fs::directory_iterator(e.path(), ec)) {
                if (!inner.is_symlink(ec) && IsValid83(inner.path().filename().string())) ++entries;
            }
            used += std::max<uint64_t>(1, Clusters(entries * 32, clusterBytes));
            used += ClustersUsed(e.path(), clusterBytes, depth + 1);
        } else {
            used += Clusters(e.file_size(ec), clusterBytes);
        }
    }
    return used;
}

}  // namespace

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}

bool IsValid83(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    return std::all_of(base.begin(), base.end(), [](char c) { return NameChar(uint8_t(c)); }) &&
           std::all_of(ext.begin(), ext.end(), [](char c) { return NameChar(uint8_t(c)); });
}

bool IsValidLabel(const std::string& label) {
    if (label.empty() || label.size() > 11 || label.front() == ' ') return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return c == ' ' || NameChar(uint8_t(c)); });
}

std::string LabelAsName(const std::string& label) {
    return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8);
}

std::array<char, 11> FcbName(const std::string& name) {
    std::array<char, 11> out;
    out.fill(' ');
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto fill = [&out](const std::string& part, size_t at, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                for (size_t j = i; j < width; ++j) out[at + j] = '?';
                return;
            }
            out[at + i] = part[i];
        }
    };
    fill(Upper(base), 0, 8);
    fill(Upper(ext), 8, 3);
    return out;
}

bool WildcardMatch(const std::array<char, 11>& pattern, const std::string& name) {
    const std::array<char, 11> n = FcbName(name);
    for (size_t i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != n[i]) return false;
    }
    return true;
}

void DosDateTime(fs::file_time_type t, uint16_t& date, uint16_t& time) {
    const auto sys = std::chrono::file_clock::to_sys(t);
    const std::time_t tt = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm tm{};
    localtime_r(&tt, &tm);
    const int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

bool SetHostTime(const fs::path& p, uint16_t date, uint16_t time) {
    std::tm tm{};
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = std::clamp((date >> 5) & 15, 1, 12) - 1;
    tm.tm_mday = std::clamp(date & 31, 1, 31);
    tm.tm_hour = std::min(time >> 11, 23);
    tm.tm_min = std::min((time >> 5) & 63, 59);
    tm.tm_sec = std::min((time & 31) * 2, 58);
    tm.tm_isdst = -1;
    const std::time_t tt = std::mktime(&tm);
    if (tt == std::time_t(-1)) return false;
    const auto sys = std::chrono::system_clock::from_time_t(tt);
    std::error_code ec;
    fs::last_write_time(p, std::chrono::file_clock::from_sys(sys), ec);
    return !ec;
}

void FileSystem::MapDrive(char letter, const fs::path& root, const std::string& label) {
    const size_t index = size_t(Upper(std::string(1, letter))[0] - 'A');
    if (index >= drives_.size()) return;
    devices::DiskUnit unit;
    unit.fixed = true;
    unit.driveType = devices::MediaType::Fixed;
    unit.media = devices::DiskMedia{root, Upper(label), devices::MediaType::Fixed, false};
    // A letter mapped again keeps its unit; a new one gets the next fixed disk.
    Drive& d = drives_[index];
    if (d.mapped && (d.biosDrive & 0x80) != 0 && units.Unit(d.biosDrive) != nullptr) {
        *units.Unit(d.biosDrive) = unit;
    } else {
        units.fixed.push_back(unit);
        d.biosDrive = uint8_t(0x80 + units.fixed.size() - 1);
    }
    d.currentDir.clear();
    d.mapped = true;
}

void FileSystem::AddDisketteDrives(const std::vector<devices::MediaType>& driveTypes) {
    units.floppies.clear();
    for (size_t i = 0; i < driveTypes.size() && i < 2; ++i) {
        devices::DiskUnit unit;
        unit.driveType = driveTypes[i];
        unit.owner = char('A' + i);
        units.floppies.push_back(unit);
    }
    for (int i = 0; i < 2; ++i) {
        Drive& d = drives_[size_t(i)];
        if (d.mapped && (d.biosDrive & 0x80) != 0) continue;   // --drive A=DIR keeps its folder
        d = Drive{};
        if (units.floppies.empty()) continue;
        d.mapped = true;
        d.biosDrive = uint8_t(std::min<size_t>(size_t(i), units.floppies.size() - 1));
    }
}

bool FileSystem::InsertMedia(char letter, std::optional<devices::DiskMedia> media) {
    const int index = Upper(std::string(1, letter))[0] - 'A';
    devices::DiskUnit* u = Unit(index);
    if (u == nullptr || u->fixed) return false;
    u->Insert(std::move(media));
    // A new disk has only its root to stand in.
    for (auto& d : drives_) {
        if (d.mapped && d.biosDrive == drives_[size_t(index)].biosDrive) d.currentDir.clear();
    }
    return true;
}

bool FileSystem::DriveValid(int index) const {
    return index >= 0 && index < 26 && drives_[size_t(index)].mapped;
}

const Drive* FileSystem::GetDrive(int index) const { return DriveValid(index) ? &drives_[size_t(index)] : nullptr; }
Drive* FileSystem::GetDrive(int index) { return DriveValid(index) ? &drives_[size_t(index)] : nullptr; }

devices::DiskUnit* FileSystem::Unit(int index) {
    return DriveValid(index) ? units.Unit(drives_[size_t(index)].biosDrive) : nullptr;
}

const devices::DiskUnit* FileSystem::Unit(int index) const {
    return DriveValid(index) ? units.Unit(drives_[size_t(index)].biosDrive) : nullptr;
}

const devices::DiskMedia* FileSystem::Media(int index) const {
    const devices::DiskUnit* u = Unit(index);
    return u != nullptr && u->media ? &*u->media : nullptr;
}

bool FileSystem::Removable(int index) const {
    const devices::DiskUnit* u = Unit(index);
    return u != nullptr && !u->fixed;
}

int FileSystem::LastDrive() const {
    int last = 5;
    for (int i = 0; i < 26; ++i) {
        if (drives_[size_t(i)].mapped) last = std::max(last, i + 1);
    }
    return last;
}

int FileSystem::SharedWith(int index) const {
    if (!Removable(index)) return -1;
    for (int i = 0; i < 2; ++i) {
        if (i != index && DriveValid(i) && drives_[size_t(i)].biosDrive == drives_[size_t(index)].biosDrive) return i;
    }
    return -1;
}

std::string FileSystem::Label(int index) const {
    const devices::DiskMedia* m = Media(index);
    if (m == nullptr) return "";
    if (!m->label.empty()) return m->label;
    const std::string own = Upper(ReadFolderAttributes(m->folder).label);
    return IsValidLabel(own) ? own : "";
}

int FileSystem::DriveOf(const std::string& dosPath) const {
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        const char c = Upper(dosPath.substr(0, 1))[0];
        return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
    }
    return currentDrive;
}

DosError FileSystem::Resolve(const std::string& dosPath, Resolved& out) const {
    std::string p = dosPath;
    const int drive = DriveOf(dosPath);
    if (dosPath.size() >= 2 && dosPath[1] == ':') p = p.substr(2);
    if (!DriveValid(drive)) return kErrPathNotFound;
    const Drive& d = drives_[size_t(drive)];
    const devices::DiskMedia* media = Media(drive);
    if (media == nullptr) return kErrNotReady;
    std::vector<std::string> parts;
    auto split = [&parts](const std::string& s) -> bool {
        size_t i = 0;
        while (i <= s.size()) {
            const size_t j = s.find_first_of("\\/", i);
            const std::string c = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
            if (c == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!c.empty() && c != ".") {
                parts.push_back(Truncate83(Upper(c)));
            }
            if (j == std::string::npos) break;
            i = j + 1;
        }
        return true;
    };
    const bool absolute = !p.empty() && (p[0] == '\\' || p[0] == '/');
    if (!absolute && !split(d.currentDir)) return kErrPathNotFound;
    if (!split(p)) return kErrPathNotFound;

    out = Resolved{};
    out.drive = char('A' + drive);
    out.dosPath = std::string(1, out.drive) + ":\\";
    for (size_t i = 0; i < parts.size(); ++i) out.dosPath += (i ? "\\" : "") + parts[i];
    if (!parts.empty()) {
        out.device = DeviceName(parts.back());
        if (out.device != DeviceKind::None) {
            out.dosPath = parts.back().substr(0, parts.back().find('.'));
            out.exists = true;
            return kErrNone;
        }
    }
    if (out.dosPath.size() > kMaxPath) return kErrPathNotFound;
    fs::path host = media->folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (!IsValid83(parts[i])) return last ? kErrFileNotFound : kErrPathNotFound;
        const auto e = FindEntry(host, parts[i]);
        std::error_code ec;
        if (!last) {
            if (!e || !e->is_directory(ec)) return kErrPathNotFound;
            host = e->path();
            continue;
        }
        if (e) {
            out.hostPath = e->path();
            out.exists = true;
            out.isDirectory = e->is_directory(ec);
            out.attributes = EntryAttributes(*e, ReadFolderAttributes(host));
        } else {
            out.hostPath = host / parts[i];
        }
    }
    if (parts.empty()) {
        out.hostPath = host;
        out.exists = true;
        out.isDirectory = true;
        out.attributes = kAttrDirectory;
    }
    return kErrNone;
}

std::vector<DirEntry> FileSystem::List(const fs::path& hostDir) const {
    std::vector<DirEntry> out;
    std::error_code ec;
    const FolderAttributes fa = ReadFolderAttributes(hostDir);
    for (const auto& e : fs::directory_iterator(hostDir, ec)) {
        if (e.is_symlink(ec)) continue;
        const std::string host = e.path().filename().string();
        if (!IsValid83(host)) continue;
        DirEntry de;
        de.name = Upper(host);
        if (std::any_of(out.begin(), out.end(), [&](const DirEntry& o) { return o.name == de.name; })) continue;
        de.hostPath = e.path();
        de.attributes = EntryAttributes(e, fa);
        if ((de.attributes & kAttrDirectory) == 0) {
            const auto size = e.file_size(ec);
            de.size = ec ? 0 : uint32_t(std::min<uintmax_t>(size, kDosSizeLimit));
        }
        DosDateTime(e.last_write_time(ec), de.date, de.time);
        out.push_back(std::move(de));
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

DosError FileSystem::ChangeDir(const std::string& dosPath) {
    Resolved r;
    if (const DosError e = Resolve(dosPath, r); e != kErrNone) return e == kErrNotReady ? e : kErrPathNotFound;
    if (!r.exists || !r.isDirectory) return kErrPathNotFound;
    Drive& d = drives_[size_t(r.drive - 'A')];
    d.currentDir = r.dosPath.substr(3);
    return kErrNone;
}

DiskSpace FileSystem::Space(int index) const {
    DiskSpace s;
    const devices::DiskUnit* u = Unit(index);
    const devices::DiskMedia* m = Media(index);
    if (u == nullptr || m == nullptr) return s;
    if (!u->fixed) {
        const auto& g = devices::Geometry(m->type);
        s.sectorsPerCluster = g.sectorsPerCluster;
        s.totalClusters = g.clusters;
        const uint64_t used = ClustersUsed(m->folder, s.ClusterBytes(), 0);
        s.freeClusters = u->faults.diskFull ? 0 : uint16_t(used >= g.clusters ? 0 : g.clusters - used);
        return s;
    }
    // 64 sectors of 512 bytes a cluster: the counts stay below 2 GB, as DOS can show them.
    struct statvfs st {};
    s.sectorsPerCluster = 64;
    if (::statvfs(m->folder.c_str(), &st) != 0) return s;
    const uint64_t cluster = s.ClusterBytes();
    s.freeClusters = uint16_t(std::min<uint64_t>(uint64_t(st.f_bavail) * st.f_frsize / cluster, 0xFFFF));
    s.totalClusters = uint16_t(std::min<uint64_t>(uint64_t(st.f_blocks) * st.f_frsize / cluster, 0xFFFF));
    if (u->faults.diskFull) s.freeClusters = 0;
    return s;
}

bool FileSystem::RootFull(int index) const {
    const devices::DiskUnit* u = Unit(index);
    const devices::DiskMedia* m = Media(index);
    if (u == nullptr || m == nullptr || u->fixed) return false;
    const size_t entries = List(m->folder).size() + (Label(index).empty() ? 0 : 1);
    return entries >= devices::Geometry(m->type).rootEntries;
}

}  // namespace dos
