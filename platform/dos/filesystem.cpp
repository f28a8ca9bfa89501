// platform/dos/filesystem.cpp: DOS names and paths on host folders.
#include "platform/dos/filesystem.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace dos {

namespace fs = std::filesystem;

namespace {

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

DeviceKind DeviceName(const std::string& component) {
    const std::string base = component.substr(0, component.find('.'));
    if (base == "CON") return DeviceKind::Con;
    if (base == "NUL") return DeviceKind::Nul;
    if (base == "PRN" || base == "LPT1") return DeviceKind::Prn;
    if (base == "AUX" || base == "COM1") return DeviceKind::Aux;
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

}  // namespace

OpenFile::~OpenFile() {
    if (fd >= 0) ::close(fd);
}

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

void FileSystem::MapDrive(char letter, const fs::path& root, const std::string& label) {
    Drive& d = drives_[size_t(Upper(std::string(1, letter))[0] - 'A')];
    d.root = root;
    d.currentDir.clear();
    d.label = label;
    d.mapped = true;
}

bool FileSystem::DriveValid(int index) const {
    return index >= 0 && index < 26 && drives_[size_t(index)].mapped;
}

const Drive* FileSystem::GetDrive(int index) const { return DriveValid(index) ? &drives_[size_t(index)] : nullptr; }
Drive* FileSystem::GetDrive(int index) { return DriveValid(index) ? &drives_[size_t(index)] : nullptr; }

DosError FileSystem::Resolve(const std::string& dosPath, Resolved& out) const {
    std::string p = dosPath;
    int drive = currentDrive;
    if (p.size() >= 2 && p[1] == ':') {
        drive = Upper(p.substr(0, 1))[0] - 'A';
        p = p.substr(2);
    }
    if (!DriveValid(drive)) return kErrPathNotFound;
    const Drive& d = drives_[size_t(drive)];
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
            out.exists = true;
            return kErrNone;
        }
    }
    fs::path host = d.root;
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
        } else {
            out.hostPath = host / parts[i];
        }
    }
    if (parts.empty()) {
        out.hostPath = host;
        out.exists = true;
        out.isDirectory = true;
    }
    return kErrNone;
}

std::vector<DirEntry> FileSystem::List(const fs::path& hostDir) const {
    std::vector<DirEntry> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(hostDir, ec)) {
        if (e.is_symlink(ec)) continue;
        const std::string host = e.path().filename().string();
        if (!IsValid83(host)) continue;
        DirEntry de;
        de.name = Upper(host);
        if (std::any_of(out.begin(), out.end(), [&](const DirEntry& o) { return o.name == de.name; })) continue;
        de.hostPath = e.path();
        const bool dir = e.is_directory(ec);
        de.attributes = dir ? kAttrDirectory : kAttrArchive;
        if (!dir) {
            const auto size = e.file_size(ec);
            de.size = ec ? 0 : uint32_t(std::min<uintmax_t>(size, 0xFFFFFFFFu));
            if (::access(e.path().c_str(), W_OK) != 0) de.attributes |= kAttrReadOnly;
        }
        DosDateTime(e.last_write_time(ec), de.date, de.time);
        out.push_back(std::move(de));
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

DosError FileSystem::ChangeDir(const std::string& dosPath) {
    Resolved r;
    if (const DosError e = Resolve(dosPath, r); e != kErrNone) return kErrPathNotFound;
    if (!r.exists || !r.isDirectory) return kErrPathNotFound;
    Drive& d = drives_[size_t(r.drive - 'A')];
    d.currentDir = r.dosPath.substr(3);
    return kErrNone;
}

}  // namespace dos
