// platform/dos/attributes.h: the DOS attributes and the volume label that a host folder cannot hold,
// kept in a file beside the folder's entries whose name no DOS name can reach.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace dos {

constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
                  kAttrDirectory = 0x10, kAttrArchive = 0x20;
// The attributes a program may set with 43h.
constexpr uint8_t kAttrChangeable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

struct FolderAttributes {
    std::map<std::string, uint8_t> entries;   // upper-case DOS name -> attributes
    std::string label;
};
constexpr const char* kAttributeFile = ".dosattr";
FolderAttributes ReadFolderAttributes(const std::filesystem::path& dir);
bool WriteFolderAttributes(const std::filesystem::path& dir, const FolderAttributes& fa);
// The DOS attributes of a host entry: the recorded ones, and read-only when the host file is.
uint8_t EntryAttributes(const std::filesystem::directory_entry& e, const FolderAttributes& fa);
// The same from what the host told of the entry: its name, whether it is a directory, and whether
// its owner may write to it.
uint8_t EntryAttributes(const std::string& hostName, bool directory, bool writable, const FolderAttributes& fa);
// Records attributes for a host entry; read-only also goes to the host file's write permission.
bool SetEntryAttributes(const std::filesystem::path& hostPath, uint8_t attributes);
void ForgetEntryAttributes(const std::filesystem::path& hostPath);
void MoveEntryAttributes(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dos
