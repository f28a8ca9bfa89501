// jacket/filelist.h: SLEEVIX2's list of directory entries: reading directories into it (the PATH
// and MASK box), the Select pages with their marks and sorts, and clearing it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace jacket {

constexpr uint16_t kListSlots = 5000;        // entry pointers; entry 0 is never used
constexpr uint16_t kPageEntries = 90;        // 18 rows of 5 on a Select page
constexpr uint32_t kMemoryReserve = 8000;    // heap bytes that reading leaves free
constexpr uint16_t kEntryBytes = 16;         // a ListEntry: the selected byte and a 14-character name
constexpr uint8_t kEntryNameMax = 14;

// ListEntry, as it lies in its heap block.
struct ListEntry {
    static constexpr uint16_t selected = 0;  // 1 selected, 0 not
    static constexpr uint16_t name = 1;      // length byte and up to 14 characters
};

struct ListState {
    // The entry table: a far pointer (offset, segment) for each entry from index 1, in list order.
    std::vector<uint8_t> table = std::vector<uint8_t>(size_t(kListSlots) * 4);
    uint16_t count = 0;
    uint16_t selectedCount = 0;
    int16_t cursor = 1;
    uint8_t pageCount = 0;
    uint8_t shownPage = 1;
    bool memoryOk = true;
    std::string path;                // "A:\GAMES\": a drive, a colon and directories ended by "\"
    std::string mask = "*.*";
    int32_t bytesFree = 0;
    std::string diskLabel;
};
ListState& List(machine::Machine& pc);

// The start values with the current drive and directory.
void ListInit(machine::Machine& pc);

// ---- entries ----
machine::FarPtr ListEntryPtr(machine::Machine& pc, uint16_t k);
bool ListEntrySelected(machine::Machine& pc, uint16_t k);
void ListSetSelected(machine::Machine& pc, uint16_t k, bool on);
std::string ListEntryName(machine::Machine& pc, uint16_t k);
std::string ListEntryNameAt(machine::Machine& pc, machine::FarPtr entry);
// A heap block for entry k, unless the table is full or reading would leave 8000 bytes or less;
// then the memory flag is cleared.
void ListAllocEntry(machine::Machine& pc, uint16_t k);

// ---- menu items ----
void ListReadDir(machine::Machine& pc);
void ListSelect(machine::Machine& pc);
void ListClear(machine::Machine& pc);
void ListPathDialog(machine::Machine& pc);
void ShellDrawStatus(machine::Machine& pc);

// ---- Select pages ----
void ListDrawPage(machine::Machine& pc, uint8_t page, bool withHints);
void ListDrawCell(machine::Machine& pc, uint16_t k, bool highlighted);

// ---- sorts ----
using QSortCompare = int (*)(machine::Machine& pc, std::span<const uint8_t> a, std::span<const uint8_t> b);
// Sorts count elements of elementSize bytes at base, ascending by compare.
void QSort(machine::Machine& pc, std::span<uint8_t> base, uint16_t count, uint16_t elementSize, QSortCompare compare);
// Entries compared by name, directories (lower-case names) first.
int ListCompareName(machine::Machine& pc, machine::FarPtr a, machine::FarPtr b);
// Entries compared by their extension field, then by name.
int ListCompareExt(machine::Machine& pc, machine::FarPtr a, machine::FarPtr b);

// ---- names and directories ----
// Blanks in front of the dot until it stands in the ninth column.
void NameAlign83(std::string& name);
// The volume label of the path's drive, aligned, or "no label".
std::string DirVolumeLabel(machine::Machine& pc, std::string_view path);
// "D:\" or "D:\GAMES\" for a drive letter, or the current drive for a blank; empty on a DOS error.
void DirCurrentPath(machine::Machine& pc, std::string& out, char drive);

}  // namespace jacket
