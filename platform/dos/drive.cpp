// platform/dos/drive.cpp: fixed disks and diskette drives: their disks, room, root and label.
#include "platform/dos/drive.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "platform/dos/attributes.h"
#include "platform/dos/host_folder.h"
#include "platform/dos/names.h"

namespace dos {

const devices::DiskMedia* Drive::Media() const {
    const devices::DiskUnit* u = Unit();
    return u != nullptr && u->media ? &*u->media : nullptr;
}

std::string Drive::Label() const {
    const devices::DiskMedia* m = Media();
    if (m == nullptr) return "";
    if (!m->label.empty()) return m->label;
    const std::string own = Upper(ReadFolderAttributes(m->folder).label);
    return IsValidLabel(own) ? own : "";
}

// 64 sectors of 512 bytes a cluster: the counts stay below 2 GB, as DOS can show them.
DiskSpace FixedDrive::Space() const {
    DiskSpace s;
    const devices::DiskUnit* u = Unit();
    const devices::DiskMedia* m = Media();
    if (u == nullptr || m == nullptr) return s;
    struct statvfs st {};
    s.sectorsPerCluster = 64;
    if (::statvfs(m->folder.c_str(), &st) != 0) return s;
    const uint64_t cluster = s.ClusterBytes();
    s.freeClusters = uint16_t(std::min<uint64_t>(uint64_t(st.f_bavail) * st.f_frsize / cluster, 0xFFFF));
    s.totalClusters = uint16_t(std::min<uint64_t>(uint64_t(st.f_blocks) * st.f_frsize / cluster, 0xFFFF));
    if (u->faults.diskFull) s.freeClusters = 0;
    return s;
}

// The format's clusters, less those the disk's files and directories take.
DiskSpace DisketteDrive::Space() const {
    DiskSpace s;
    const devices::DiskUnit* u = Unit();
    const devices::DiskMedia* m = Media();
    if (u == nullptr || m == nullptr) return s;
    const auto& g = devices::Geometry(m->type);
    s.sectorsPerCluster = g.sectorsPerCluster;
    s.totalClusters = g.clusters;
    const uint64_t used = ClustersUsed(m->folder, s.ClusterBytes());
    s.freeClusters = u->faults.diskFull ? 0 : uint16_t(used >= g.clusters ? 0 : g.clusters - used);
    return s;
}

bool DisketteDrive::RootFull() const {
    const devices::DiskMedia* m = Media();
    if (m == nullptr) return false;
    const size_t entries = ListFolder(m->folder).size() + (Label().empty() ? 0 : 1);
    return entries >= devices::Geometry(m->type).rootEntries;
}

}  // namespace dos
