// platform/runtime/dir.h: directories, searches, attributes, drives, free space and the clock.
//
// The folder operations (GetDir, ChDir, MkDir, RmDir) leave a result code as file operations do.
// Searches, attributes, free space and the clock answer the DOS error directly (0 when done) and
// leave the result code alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace rt {

// Attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrVolume = 0x08,
                  kAttrDirectory = 0x10, kAttrArchive = 0x20, kAttrAnyFile = 0x3F;

// One entry found, with the search's own state carried from FindFirst to FindNext.
struct SearchRec {
    std::array<uint8_t, 21> fill{};
    uint8_t attr = 0;
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
    std::string name;
};

// 18 (no more files), 2 or 3 when nothing (more) matches.
uint16_t FindFirst(machine::Machine& pc, std::string_view pattern, uint8_t attributes, SearchRec& found);
uint16_t FindNext(machine::Machine& pc, SearchRec& found);

uint16_t GetFAttr(machine::Machine& pc, std::string_view name, uint16_t& attributes);
uint16_t SetFAttr(machine::Machine& pc, std::string_view name, uint16_t attributes);

// Free and total bytes of a drive (0 the current one, 1 A:); -1 for a drive that is not there.
int64_t DiskFree(machine::Machine& pc, uint8_t drive);
int64_t DiskSize(machine::Machine& pc, uint8_t drive);
// Writes the disk buffers back and drops them (DOS 0Dh).
void DiskReset(machine::Machine& pc);

// The current drive (0 for A:), and changing it; the number of drive letters DOS has.
uint8_t GetDrive(machine::Machine& pc);
uint8_t SetDrive(machine::Machine& pc, uint8_t drive);
// The current folder of a drive (0 the current one) as "C:\ISSUE".
std::string GetDir(machine::Machine& pc, uint8_t drive);
void ChDir(machine::Machine& pc, std::string_view path);
void MkDir(machine::Machine& pc, std::string_view path);
void RmDir(machine::Machine& pc, std::string_view path);

struct DosDate {
    uint16_t year = 0;
    uint8_t month = 0, day = 0, weekday = 0;   // weekday 0 = Sunday
};
struct DosTime {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
DosDate GetDate(machine::Machine& pc);
DosTime GetTime(machine::Machine& pc);

}  // namespace rt
