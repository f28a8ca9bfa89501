// platform/devices/ega_memory.cpp: the planes, the latches and the write and read modes of the
// EGA/VGA graphics controller.
#include "platform/devices/ega_memory.h"

#include <algorithm>

namespace devices {

namespace {
uint8_t RotateRight(uint8_t v, int n) {
    n &= 7;
    return n == 0 ? v : uint8_t((v >> n) | (v << (8 - n)));
}
uint8_t Spread(int bit) { return bit != 0 ? 0xFF : 0x00; }
}  // namespace

EgaMemory::EgaMemory() : planes_(4 * kPlaneSize) {
    seq_[kSeqMapMask] = 0x0F;
    gc_[kGcBitMask] = 0xFF;
    gc_[kGcColorDontCare] = 0x0F;
    RefreshFastPath();
}

void EgaMemory::SetSeq(uint8_t index, uint8_t value) {
    if (index < seq_.size()) seq_[index] = value;
    RefreshFastPath();
}

void EgaMemory::SetGc(uint8_t index, uint8_t value) {
    if (index < gc_.size()) gc_[index] = value;
    RefreshFastPath();
}

void EgaMemory::RefreshFastPath() {
    const uint8_t map = (gc_[kGcMisc] >> 2) & 3;  // 0: A0000h 128 KB, 1: A0000h 64 KB, 2: B0000h, 3: B8000h
    plainWindow_ = map >= 2;
    plainCopy_ = (gc_[kGcMode] & 3) == 0 && (gc_[kGcDataRotate] & 0x1F) == 0 && (gc_[kGcEnableSetReset] & 0x0F) == 0 &&
                 gc_[kGcBitMask] == 0xFF;
}

void EgaMemory::ClearPlanes() {
    std::fill(planes_.begin(), planes_.end(), uint8_t(0));
    ++changes_;
}

uint8_t EgaMemory::PixelColour(uint32_t offset, int bit) const {
    offset &= kPlaneSize - 1;
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c = uint8_t(c | (((Bits(p)[offset] >> bit) & 1) << p));
    return c;
}

uint8_t EgaMemory::WindowRead(uint32_t offset) {
    offset &= kPlaneSize - 1;
    for (int p = 0; p < 4; ++p) latch_[size_t(p)] = Bits(p)[offset];
    if ((gc_[kGcMode] & 0x08) == 0) return latch_[gc_[kGcReadMap] & 3];
    // Read mode 1: a 1 for every pixel whose colour matches the compare colour in the planes that count.
    uint8_t differ = 0;
    for (int p = 0; p < 4; ++p) {
        if (((gc_[kGcColorDontCare] >> p) & 1) == 0) continue;
        differ = uint8_t(differ | (latch_[size_t(p)] ^ Spread((gc_[kGcColorCompare] >> p) & 1)));
    }
    return uint8_t(~differ);
}

uint8_t EgaMemory::Combine(uint8_t data, uint8_t latch) const {
    switch ((gc_[kGcDataRotate] >> 3) & 3) {
    case 1: return uint8_t(data & latch);
    case 2: return uint8_t(data | latch);
    case 3: return uint8_t(data ^ latch);
    default: return data;
    }
}

void EgaMemory::WindowWrite(uint32_t offset, uint8_t value) {
    offset &= kPlaneSize - 1;
    const uint8_t mapMask = seq_[kSeqMapMask];
    if (plainCopy_) {
        for (int p = 0; p < 4; ++p) {
            if ((mapMask >> p) & 1) Bits(p)[offset] = value;
        }
        return;
    }
    const int writeMode = gc_[kGcMode] & 3;
    const uint8_t rotated = RotateRight(value, gc_[kGcDataRotate]);
    uint8_t bitMask = gc_[kGcBitMask];
    if (writeMode == 3) bitMask = uint8_t(bitMask & rotated);  // VGA: the rotated byte masks the set/reset colour
    for (int p = 0; p < 4; ++p) {
        if (((mapMask >> p) & 1) == 0) continue;
        const uint8_t latch = latch_[size_t(p)];
        uint8_t out = latch;
        if (writeMode == 0) {
            const bool useSetReset = ((gc_[kGcEnableSetReset] >> p) & 1) != 0;
            const uint8_t data = useSetReset ? Spread((gc_[kGcSetReset] >> p) & 1) : rotated;
            out = uint8_t((Combine(data, latch) & bitMask) | (latch & ~bitMask));
        } else if (writeMode == 2) {
            out = uint8_t((Combine(Spread((value >> p) & 1), latch) & bitMask) | (latch & ~bitMask));
        } else if (writeMode == 3) {
            out = uint8_t((Combine(Spread((gc_[kGcSetReset] >> p) & 1), latch) & bitMask) | (latch & ~bitMask));
        }
        Bits(p)[offset] = out;
    }
}

void EgaMemory::WindowReadBlock(uint32_t offset, std::span<uint8_t> out) {
    if ((gc_[kGcMode] & 0x08) != 0 || out.empty() || offset + out.size() > kPlaneSize) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = WindowRead(offset + uint32_t(i));
        return;
    }
    std::copy_n(Bits(gc_[kGcReadMap]) + offset, out.size(), out.begin());
    for (int p = 0; p < 4; ++p) latch_[size_t(p)] = Bits(p)[offset + out.size() - 1];
}

void EgaMemory::WindowWriteBlock(uint32_t offset, std::span<const uint8_t> in) {
    if (!plainCopy_ || offset + in.size() > kPlaneSize) {
        for (size_t i = 0; i < in.size(); ++i) WindowWrite(offset + uint32_t(i), in[i]);
        return;
    }
    for (int p = 0; p < 4; ++p) {
        if ((seq_[kSeqMapMask] >> p) & 1) std::copy(in.begin(), in.end(), Bits(p) + offset);
    }
}

}  // namespace devices
