// platform/runtime/state.h: what the run-time library keeps for the program that is running, and
// the scratch area in the program's own memory through which it hands DOS paths and buffers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace rt {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

// The scratch area sits in the program's image just above its handler stubs.
constexpr uint16_t kScratchOff = 0x0100;
constexpr uint16_t kPathRoom = 0x80;                      // one DOS path (at most 127 bytes and a zero)
constexpr uint16_t kSecondPathOff = kScratchOff + kPathRoom;
constexpr uint16_t kDataOff = kScratchOff + 2 * kPathRoom;
constexpr uint16_t kDataRoom = 0x0E00;                    // the transfer buffer for host-side data
constexpr uint16_t kScratchEnd = kDataOff + kDataRoom;

struct HeapBlock {
    uint16_t seg;
    uint16_t paras;
};

struct RuntimeState {
    // The result code of the last file operation: 0, a DOS error, 100-106, or 150 + critical error.
    uint16_t result = 0;
    bool ioCheck = true;
    uint8_t fileMode = 2;                                 // the access mode of Reset on untyped files
    std::function<void(Machine&, uint16_t)> errorReport;  // the program's own run-time error report
    // The heap over the paragraphs after the program's image.
    bool heapReady = false;
    uint16_t heapStart = 0, heapEnd = 0;
    std::vector<HeapBlock> freeBlocks;                    // sorted by segment, never adjacent
    // The vectors the start-up code took over, with what they held before.
    bool vectorsTaken = false;
    bool vectorsSwapped = false;
    FarPtr savedDivide;
    FarPtr ownDivide;
};

// The state of the running program; the heap and the scratch area are set up on first use.
RuntimeState& State(Machine& pc);

// The scratch area of the running program from `off`, checked to lie inside its image up to the
// area's end (or `room` bytes, for a program whose small image holds only the part it uses).
FarPtr Scratch(Machine& pc, uint16_t off, uint16_t room = 0);
// A path as a zero-terminated DOS string in the scratch area (at most 127 bytes are kept).
FarPtr PutPath(Machine& pc, std::string_view path, uint16_t off = kScratchOff);

// INT 21h with the registers given; returns them as DOS left them.
Regs Dos(Machine& pc, Regs r);
Regs Dos(Machine& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);
// INT 21h function ax with DS:DX at the path, put in the scratch area, and CX as given: the form
// of every DOS call that takes a path. Returns the registers as DOS left them.
Regs DosPath(Machine& pc, uint16_t ax, std::string_view path, uint16_t cx = 0);

}  // namespace rt
