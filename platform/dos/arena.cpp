// platform/dos/arena.cpp: the memory arena: memory control blocks from the first MCB to 640 KB.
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

DosError Dos::Allocate(uint16_t paras, uint16_t& seg, uint16_t& largest) {
    auto& m = pc_.mem;
    largest = 0;
    uint16_t at = kFirstMcb;
    for (;;) {
        Mcb b = ReadMcb(m, at);
        if (!Valid(b)) return kErrArenaTrashed;
        if (b.owner == 0) {
            Coalesce(m, b);
            if (b.size >= paras) {
                Split(m, b, paras);
                b.owner = currentPsp_ != 0 ? currentPsp_ : 8;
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

uint16_t Dos::LargestFree() {
    uint16_t seg, largest;
    if (Allocate(0xFFFF, seg, largest) == kErrNone) return 0xFFFF;
    return largest;
}

DosError Dos::Free(uint16_t seg) {
    auto& m = pc_.mem;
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

DosError Dos::Resize(uint16_t seg, uint16_t paras, uint16_t& largest) {
    auto& m = pc_.mem;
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

void Dos::SetOwner(uint16_t seg, uint16_t owner, const std::string& name) {
    auto& m = pc_.mem;
    const uint16_t mcb = uint16_t(seg - 1);
    m.SetWord(mcb, 1, owner);
    for (int i = 0; i < 8; ++i) m.SetByte(mcb, uint16_t(8 + i), i < int(name.size()) ? uint8_t(name[size_t(i)]) : 0);
}

void Dos::FreeOwnedBy(uint16_t psp) {
    auto& m = pc_.mem;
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

}  // namespace dos
