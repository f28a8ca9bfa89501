// platform/dos/arena.h: the memory arena: memory control blocks from the first MCB to 640 KB.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/errors.h"
#include "platform/machine/memory.h"

namespace dos {

constexpr uint16_t kFirstMcb = 0x0B00;       // where the memory arena begins
constexpr uint16_t kArenaEnd = 0xA000;

class Arena {
public:
    explicit Arena(machine::Memory& m) : m_(m) {}

    // One free block over all of it.
    void Init();
    // A block of paras for owner (a PSP; 0 for DOS itself); largest is the largest free block when
    // there is none that large.
    DosError Allocate(uint16_t paras, uint16_t owner, uint16_t& seg, uint16_t& largest);
    DosError Free(uint16_t seg);
    // A failed resize changes nothing, and says in largest how far the block could grow.
    DosError Resize(uint16_t seg, uint16_t paras, uint16_t& largest);
    uint16_t LargestFree();
    // The owner and the eight-character name in a block's MCB.
    void SetOwner(uint16_t seg, uint16_t owner, const std::string& name);
    void FreeOwnedBy(uint16_t psp);

private:
    machine::Memory& m_;
};

}  // namespace dos
