// memo/pickdir.h: what the pickers read of the disk: whether a file exists, the lists of drives,
// directories and matching files, the wildcard test and the names' extensions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace memo {

// One list of names on the heap, as a text list: at most block size div 13 of them.
struct PickList {
    machine::FarPtr block;
    uint32_t size = 0;
    uint16_t count = 0;

    uint16_t Room() const { return uint16_t(size / 13); }
};

struct PickerUnit {
    PickList names, dirs;
    std::array<bool, 26> validDrive{};
    uint8_t driveCount = 0;
};

PickerUnit& Pickers(machine::Machine& pc);

// A find-first on the path with attribute mask 3Fh finds something.
bool PickFileExists(machine::Machine& pc, std::string_view path);
// The memo directory := the current one in full form; the drives that can be selected.
void PickInit(machine::Machine& pc);

// Takes the two lists' blocks for a dialog (the directory list's of dirsBytes when not 0) and
// gives them back.
void PickTakeLists(machine::Machine& pc, uint32_t dirsBytes);
void PickReleaseLists(machine::Machine& pc);
textkit::TextList PickListView(machine::Machine& pc, const PickList& list);
std::string PickListGet(machine::Machine& pc, const PickList& list, uint16_t n);
// Takes entry n out of a list.
void PickListRemove(machine::Machine& pc, PickList& list, uint16_t n);

// Fills the lists: with filesOnly only the files that match the mask (without their extension
// when sorted); otherwise the other drives, the subdirectories and every file the mask matches.
void PickReadDir(machine::Machine& pc, std::string_view directory, std::string_view mask, bool filesOnly, bool sorted);
// The wildcard test with a mask already expanded.
bool PickMatchMask(std::string_view mask, std::string_view name);
// The name with the mask's extension in place of its own (none for a mask without one).
void PickAddExt(std::string& name, std::string_view mask);
// "*" before the "." as "?" up to eight characters, after it as "???".
void PickExpandMask(std::string& mask);
// A path expanded to its full form (drive, root, no "." or ".." left), upper case.
std::string PickFullPath(machine::Machine& pc, std::string_view path);

}  // namespace memo
