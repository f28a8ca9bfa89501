// platform/dos/host_folder.h: a host folder as DOS sees it: the entries whose names are valid 8.3
// names (longer host names are not seen), their sizes, dates and attributes.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dos {

// One entry of a directory as DOS shows it.
struct DirEntry {
    std::string name;   // "FILE.EXT"
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t time = 0, date = 0;
    std::filesystem::path hostPath;
};

// The host entry in dir whose name, as DOS sees it, equals name (upper case); links are never seen.
std::optional<std::filesystem::directory_entry> FindEntry(const std::filesystem::path& dir, const std::string& name);
// The entries of a host folder that are visible to DOS, sorted by name.
std::vector<DirEntry> ListFolder(const std::filesystem::path& dir);
// The clusters the visible entries of a folder and its subfolders take.
uint64_t ClustersUsed(const std::filesystem::path& dir, uint64_t clusterBytes);
// Host file time to DOS date and time words (local time, 2-second steps), and back.
void DosDateTime(std::filesystem::file_time_type t, uint16_t& date, uint16_t& time);
void DosDateTime(std::time_t t, uint16_t& date, uint16_t& time);
bool SetHostTime(const std::filesystem::path& p, uint16_t date, uint16_t time);

}  // namespace dos
