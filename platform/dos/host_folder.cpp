// platform/dos/host_folder.cpp: host folders as DOS sees them: entries, sizes, dates, room taken.
#include "platform/dos/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <unordered_set>

#include "platform/dos/attributes.h"
#include "platform/dos/names.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDepth = 32;            // how deep the free-space count follows subdirectories
constexpr uint64_t kDosSizeLimit = 0x7FFFFFFF;

uint64_t Clusters(uint64_t bytes, uint64_t clusterBytes) { return (bytes + clusterBytes - 1) / clusterBytes; }

// The clusters the visible entries of a folder take; a subdirectory takes at least one for its
// own entries, "." and ".." among them.
uint64_t ClustersBelow(const fs::path& dir, uint64_t clusterBytes, int depth) {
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
            used += ClustersBelow(e.path(), clusterBytes, depth + 1);
        } else {
            used += Clusters(e.file_size(ec), clusterBytes);
        }
    }
    return used;
}

}  // namespace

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

// One look at each entry, relative to the open folder: a folder of thousands of files costs a
// system call an entry, not walks down the whole path for its kind, size, date and permissions.
std::vector<DirEntry> ListFolder(const fs::path& hostDir) {
    std::vector<DirEntry> out;
    DIR* dir = ::opendir(hostDir.c_str());
    if (dir == nullptr) return out;
    const FolderAttributes fa = ReadFolderAttributes(hostDir);
    std::unordered_set<std::string> seen;
    for (const dirent* e = ::readdir(dir); e != nullptr; e = ::readdir(dir)) {
        const std::string host = e->d_name;
        if (host == "." || host == ".." || !IsValid83(host)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) continue;
        DirEntry de;
        de.name = Upper(host);
        if (!seen.insert(de.name).second) continue;   // the first of names that differ only in case
        de.hostPath = hostDir / host;
        const bool directory = S_ISDIR(st.st_mode);
        de.attributes = EntryAttributes(host, directory, (st.st_mode & S_IWUSR) != 0, fa);
        if (!directory) de.size = uint32_t(std::min<uintmax_t>(uintmax_t(st.st_size), kDosSizeLimit));
        DosDateTime(st.st_mtim.tv_sec, de.date, de.time);
        out.push_back(std::move(de));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

uint64_t ClustersUsed(const fs::path& dir, uint64_t clusterBytes) { return ClustersBelow(dir, clusterBytes, 0); }

void DosDateTime(fs::file_time_type t, uint16_t& date, uint16_t& time) {
    const auto sys = std::chrono::file_clock::to_sys(t);
    DosDateTime(std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys)),
                date, time);
}

void DosDateTime(std::time_t tt, uint16_t& date, uint16_t& time) {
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

}  // namespace dos
