// platform/devices/disk.cpp: diskette formats, and what a disk unit answers to an access.
#include "platform/devices/disk.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace devices {

namespace {
// Cylinders, heads, sectors, sectors a cluster, root entries, clusters, descriptor, drive type.
constexpr std::array<MediaGeometry, 5> kGeometries = {{
    {"360K", 40, 2, 9, 2, 112, 354, 0xFD, 1},
    {"720K", 80, 2, 9, 2, 112, 713, 0xF9, 3},
    {"1.2M", 80, 2, 15, 1, 224, 2371, 0xF9, 2},
    {"1.44M", 80, 2, 18, 1, 224, 2847, 0xF0, 4},
    {"fixed", 1024, 16, 63, 64, 512, 0xFFF0, 0xF8, 0},
}};
}  // namespace

const MediaGeometry& Geometry(MediaType type) { return kGeometries[size_t(type)]; }

std::optional<MediaType> MediaTypeByName(std::string_view name) {
    std::string n;
    for (char c : name) n.push_back(char(std::toupper(uint8_t(c))));
    if (n == "360K" || n == "360") return MediaType::Floppy360K;
    if (n == "720K" || n == "720") return MediaType::Floppy720K;
    if (n == "1.2M" || n == "1.2" || n == "1200K") return MediaType::Floppy12M;
    if (n == "1.44M" || n == "1.44" || n == "1440K") return MediaType::Floppy144M;
    return std::nullopt;
}

uint8_t DiskUnit::Status(bool write) const {
    if (!media || faults.notReady) return kDiskTimeout;
    if (faults.generalFailure) return kDiskControllerFailure;
    if (write && (media->writeProtected || faults.writeProtect)) return kDiskWriteProtect;
    if (write && faults.writeFaultAfter && bytesWritten >= *faults.writeFaultAfter) return kDiskWriteFault;
    return kDiskOk;
}

uint32_t DiskUnit::WriteBudget(uint32_t wanted) const {
    if (!faults.writeFaultAfter) return wanted;
    const uint32_t left = *faults.writeFaultAfter > bytesWritten ? *faults.writeFaultAfter - bytesWritten : 0;
    return std::min(wanted, left);
}

void DiskUnit::Insert(std::optional<DiskMedia> m) {
    media = std::move(m);
    changeLine = !fixed;
    ++generation;
}

DiskUnit* DiskUnits::Unit(uint8_t biosDrive) {
    if (biosDrive < 0x80) return biosDrive < floppies.size() ? &floppies[biosDrive] : nullptr;
    const size_t i = biosDrive - 0x80u;
    return i < fixed.size() ? &fixed[i] : nullptr;
}

const DiskUnit* DiskUnits::Unit(uint8_t biosDrive) const { return const_cast<DiskUnits*>(this)->Unit(biosDrive); }

}  // namespace devices
