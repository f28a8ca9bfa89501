// platform/dos/arena.cpp: the memory arena, and its functions of int 21h (48h-4Ah).
#include "platform/dos/arena.h"

#include <algorithm>

#include "platform/dos/dos.h"

namespace dos {

namespace {

struct Mcb {
    uint16_t seg;
    uint8_t type;
    uint16_t owner;
    uint16_t size;
};

Mcb ReadMcb(machine::Memory& m, uint16_t seg) {
    return Mcb{seg, m.Byte(seg, 0), m.Word(seg, 1), m.Word(seg, 3)};
}

void WriteMcb(machine::Memory& m, const Mcb& b) {
    m.SetByte(b.seg, 0, b.type);
    m.SetWord(b.seg, 1, b.owner);
    m.SetWord(b.seg, 3, b.size);
}

bool Valid(const Mcb& b) {
    if (b.type != 'M' && b.type != 'Z') return false;
    return uint32_t(b.seg) + 1 + b.size <= kArenaEnd;
}

// Joins b with the free blocks that follow it.
void Coalesce(machine::Memory& m, Mcb& b) {
    while (b.type == 'M') {
        const Mcb next = ReadMcb(m, uint16_t(b.seg + 1 + b.size));
        if (!Valid(next) || next.owner != 0) break;
        b.size = uint16_t(b.size + 1 + next.size);
        b.type = next.type;
    }
    WriteMcb(m, b);
}

// Cuts b to paras and makes the rest a free block.
void Split(machine::Memory& m, Mcb& b, uint16_t paras) {
    if (b.size <= paras) return;
    Mcb rest{uint16_t(b.seg + 1 + paras), b.type, 0, uint16_t(b.size - paras - 1)};
    WriteMcb(m, rest);
    for (int i = 8; i < 16; ++i) m.SetByte(rest.seg, uint16_t(i), 0);
    b.type = 'M';
    b.size = paras;
    WriteMcb(m, b);
}

}  // namespace

void Arena::Init() {
    m_.SetByte(kFirstMcb, 0, 'Z');
    m_.SetWord(kFirstMcb, 1, 0);
    m_.SetWord(kFirstMcb, 3, uint16_t(kArenaEnd - kFirstMcb - 1));
}

DosError Arena::Allocate(uint16_t paras, uint16_t owner, uint16_t& seg, uint16_t& largest) {
    auto& m = m_;
    largest = 0;
    uint16_t at = kFirstMcb;
    for (;;) {
        Mcb b = ReadMcb(m, at);
        if (!Valid(b)) return kErrArenaTrashed;
        if (b.owner == 0) {
            Coalesce(m, b);
            if (b.size >= paras) {
                Split(m, b, paras);
                b.owner = owner != 0 ? owner : 8;
                WriteMcb(m, b);
                seg = uint16_t(b.seg + 1);
                return kErrNone;
            }
            largest = std::max(largest, b.size);
        }
        if (b.type == 'Z') return kErrNoMemory;
        at = uint16_t(b.seg + 1 + b.size);
    }
}

uint16_t Arena::LargestFree() {
    uint16_t seg, largest;
    if (Allocate(0xFFFF, 0, seg, largest) == kErrNone) return 0xFFFF;
    return largest;
}

DosError Arena::Free(uint16_t seg) {
    auto& m = m_;
    for (uint16_t at = kFirstMcb;;) {
        Mcb b = ReadMcb(m, at);
        if (!Valid(b)) return kErrArenaTrashed;
        if (b.seg + 1 == seg) {
            b.owner = 0;
            WriteMcb(m, b);
            return kErrNone;
        }
        if (b.type == 'Z') return kErrInvalidBlock;
        at = uint16_t(b.seg + 1 + b.size);
    }
}

DosError Arena::Resize(uint16_t seg, uint16_t paras, uint16_t& largest) {
    auto& m = m_;
    largest = 0;
    for (uint16_t at = kFirstMcb;;) {
        Mcb b = ReadMcb(m, at);
        if (!Valid(b)) return kErrArenaTrashed;
        if (b.seg + 1 == seg) {
            if (paras > b.size) {
                const uint16_t owner = b.owner;
                const uint16_t had = b.size;
                b.owner = 0;   // so Coalesce sees it as the start of a free run
                Coalesce(m, b);
                b.owner = owner;
                WriteMcb(m, b);
                if (b.size < paras) {
                    largest = b.size;
                    Split(m, b, had);   // give back what followed: a failed resize changes nothing
                    return kErrNoMemory;
                }
            }
            Split(m, b, paras);
            return kErrNone;
        }
        if (b.type == 'Z') return kErrInvalidBlock;
        at = uint16_t(b.seg + 1 + b.size);
    }
}

void Arena::SetOwner(uint16_t seg, uint16_t owner, const std::string& name) {
    auto& m = m_;
    const uint16_t mcb = uint16_t(seg - 1);
    m.SetWord(mcb, 1, owner);
    for (int i = 0; i < 8; ++i) m.SetByte(mcb, uint16_t(8 + i), i < int(name.size()) ? uint8_t(name[size_t(i)]) : 0);
}

void Arena::FreeOwnedBy(uint16_t psp) {
    auto& m = m_;
    for (uint16_t at = kFirstMcb;;) {
        Mcb b = ReadMcb(m, at);
        if (!Valid(b)) return;
        if (b.owner == psp) {
            b.owner = 0;
            WriteMcb(m, b);
        }
        if (b.type == 'Z') return;
        at = uint16_t(b.seg + 1 + b.size);
    }
}

namespace {

using machine::Regs;

// 48h: AX the new block, or BX the largest free one.
void AllocateBlock(Dos& dos, Regs& r) {
    uint16_t seg = 0, largest = 0;
    const DosError e = dos.arena.Allocate(r.bx, dos.processes.Current(), seg, largest);
    if (e == kErrNone) r.ax = seg;
    else r.bx = largest;
    Finish(dos, r, e);
}

// 49h: the block at ES.
void FreeBlock(Dos& dos, Regs& r) { Finish(dos, r, dos.arena.Free(r.es)); }

// 4Ah: the block at ES to BX paragraphs; BX the most it could have when it cannot grow so far.
void ResizeBlock(Dos& dos, Regs& r) {
    uint16_t largest = 0;
    const DosError e = dos.arena.Resize(r.es, r.bx, largest);
    if (e == kErrNoMemory) r.bx = largest;
    Finish(dos, r, e);
}

}  // namespace

void AddMemoryServices(ServiceTable& t) {
    t[0x48] = AllocateBlock;
    t[0x49] = FreeBlock;
    t[0x4A] = ResizeBlock;
}

}  // namespace dos
