// platform/dos/filesystem.cpp: the drive letters, and DOS paths resolved on their host folders.
#include "platform/dos/filesystem.h"

#include <algorithm>

namespace dos {

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxPath = 67;          // "C:\" and the 64 characters of a current directory
constexpr uint8_t kFixedUnits = 0x80;
}  // namespace

void FileSystem::MapDrive(char letter, const fs::path& root, const std::string& label) {
    const size_t index = size_t(Upper(std::string(1, letter))[0] - 'A');
    if (index >= drives_.size()) return;
    devices::DiskUnit unit;
    unit.fixed = true;
    unit.driveType = devices::MediaType::Fixed;
    unit.media = devices::DiskMedia{root, Upper(label), devices::MediaType::Fixed, false};
    // A letter mapped again keeps its unit; a new one gets the next fixed disk.
    const Drive* d = drives_[index].get();
    uint8_t biosDrive = 0;
    if (d != nullptr && (d->BiosDrive() & kFixedUnits) != 0 && d->Unit() != nullptr) {
        biosDrive = d->BiosDrive();
        *d->Unit() = unit;
    } else {
        units.fixed.push_back(unit);
        biosDrive = uint8_t(kFixedUnits + units.fixed.size() - 1);
    }
    drives_[index] = std::make_unique<FixedDrive>(units, biosDrive);
}

void FileSystem::AddDisketteDrives(const std::vector<devices::MediaType>& driveTypes) {
    units.floppies.clear();
    for (size_t i = 0; i < driveTypes.size() && i < 2; ++i) {
        devices::DiskUnit unit;
        unit.driveType = driveTypes[i];
        unit.owner = char('A' + i);
        units.floppies.push_back(unit);
    }
    for (size_t i = 0; i < 2; ++i) {
        auto& d = drives_[i];
        if (d && (d->BiosDrive() & kFixedUnits) != 0) continue;   // --drive A=DIR keeps its folder
        d.reset();
        if (units.floppies.empty()) continue;
        d = std::make_unique<DisketteDrive>(units, uint8_t(std::min<size_t>(i, units.floppies.size() - 1)));
    }
}

bool FileSystem::InsertMedia(char letter, std::optional<devices::DiskMedia> media) {
    const int index = Upper(std::string(1, letter))[0] - 'A';
    Drive* drive = GetDrive(index);
    if (drive == nullptr || !drive->Removable() || drive->Unit() == nullptr) return false;
    drive->Unit()->Insert(std::move(media));
    // A new disk has only its root to stand in.
    for (auto& d : drives_) {
        if (d && d->BiosDrive() == drive->BiosDrive()) d->currentDir.clear();
    }
    return true;
}

bool FileSystem::DriveValid(int index) const { return index >= 0 && index < 26 && drives_[size_t(index)]; }

Drive* FileSystem::GetDrive(int index) const { return DriveValid(index) ? drives_[size_t(index)].get() : nullptr; }

devices::DiskUnit* FileSystem::Unit(int index) const {
    const Drive* d = GetDrive(index);
    return d != nullptr ? d->Unit() : nullptr;
}

const devices::DiskMedia* FileSystem::Media(int index) const {
    const Drive* d = GetDrive(index);
    return d != nullptr ? d->Media() : nullptr;
}

int FileSystem::LastDrive() const {
    int last = 5;
    for (int i = 0; i < 26; ++i) {
        if (drives_[size_t(i)]) last = std::max(last, i + 1);
    }
    return last;
}

int FileSystem::SharedWith(int index) const {
    const Drive* d = GetDrive(index);
    if (d == nullptr || !d->Removable()) return -1;
    for (int i = 0; i < 2; ++i) {
        if (i != index && DriveValid(i) && drives_[size_t(i)]->BiosDrive() == d->BiosDrive()) return i;
    }
    return -1;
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
    const Drive& d = *drives_[size_t(drive)];
    const devices::DiskMedia* media = d.Media();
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

DosError FileSystem::ChangeDir(const std::string& dosPath) {
    Resolved r;
    if (const DosError e = Resolve(dosPath, r); e != kErrNone) return e == kErrNotReady ? e : kErrPathNotFound;
    if (!r.exists || !r.isDirectory) return kErrPathNotFound;
    drives_[size_t(r.drive - 'A')]->currentDir = r.dosPath.substr(3);
    return kErrNone;
}

}  // namespace dos
