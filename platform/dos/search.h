// platform/dos/search.h: find first and find next through the DTA, with volume labels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/filesystem.h"
#include "platform/dos/storage.h"
#include "platform/machine/memory.h"

namespace dos {

class Searches {
public:
    Searches(machine::Memory& m, FileSystem& fs, Storage& storage) : m_(m), fs_(fs), storage_(storage) {}

    // The search state goes into the first 21 bytes of the DTA, the entry found after them.
    DosError FindFirst(machine::FarPtr dta, const std::string& search, uint8_t attributes);
    DosError FindNext(machine::FarPtr dta);

private:
    // A directory that searches refer to by number, with the disk it was read from. Its entries
    // are read at find first and kept for the find nexts that follow, until a disk is written
    // through DOS or the host folder changes; so reading a directory of n entries costs O(n).
    struct SearchDir {
        int drive = 0;
        std::string dosPath;
        std::filesystem::path hostPath;
        std::filesystem::path mediaFolder;
        bool root = false;
        bool listed = false;
        uint64_t diskWrites = 0;                  // Storage::DiskWrites() when they were read
        std::filesystem::file_time_type folderTime;
        std::vector<DirEntry> entries;
    };
    const std::vector<DirEntry>& Entries(SearchDir& sd);
    std::vector<DirEntry> ReadEntries(const SearchDir& sd) const;

    machine::Memory& m_;
    FileSystem& fs_;
    Storage& storage_;
    std::vector<SearchDir> dirs_;
};

}  // namespace dos
