// platform/devices/ega_memory.h: the EGA/VGA display memory: four 64 KB planes behind the sequencer
// and the graphics controller, with the latches that every read loads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine/memory.h"
#include "platform/machine/zeroed_array.h"

namespace devices {

// Sequencer registers (index at 3C4h, data at 3C5h).
constexpr uint8_t kSeqReset = 0x00, kSeqClocking = 0x01, kSeqMapMask = 0x02, kSeqCharMap = 0x03,
                  kSeqMemoryMode = 0x04;
// Graphics controller registers (index at 3CEh, data at 3CFh).
constexpr uint8_t kGcSetReset = 0x00, kGcEnableSetReset = 0x01, kGcColorCompare = 0x02, kGcDataRotate = 0x03,
                  kGcReadMap = 0x04, kGcMode = 0x05, kGcMisc = 0x06, kGcColorDontCare = 0x07, kGcBitMask = 0x08;

constexpr uint32_t kPlaneSize = 0x10000;

class EgaMemory : public machine::MappedWindow {
public:
    EgaMemory();

    // The CPU's view at A000:offset, through the registers.
    uint8_t WindowRead(uint32_t offset) override;
    void WindowWrite(uint32_t offset, uint8_t value) override;
    // The window holds plain bytes unless the graphics controller maps the planes at A0000h.
    bool WindowIsPlain() const override { return plainWindow_; }
    void WindowReadBlock(uint32_t offset, std::span<uint8_t> out) override;
    void WindowWriteBlock(uint32_t offset, std::span<const uint8_t> in) override;

    uint8_t Seq(uint8_t index) const { return seq_[index % seq_.size()]; }
    void SetSeq(uint8_t index, uint8_t value);
    uint8_t Gc(uint8_t index) const { return gc_[index % gc_.size()]; }
    void SetGc(uint8_t index, uint8_t value);
    bool HasSeq(uint8_t index) const { return index < seq_.size(); }
    bool HasGc(uint8_t index) const { return index < gc_.size(); }

    // Direct access to the planes, for the renderer, the BIOS and tests. Writable access counts as
    // a change of the planes.
    const uint8_t* Plane(int p) const { return Bits(p); }
    uint8_t* Plane(int p) {
        ++changes_;
        return Bits(p);
    }
    // Moves on whenever the planes may have changed other than through the CPU's window (which
    // Memory counts): the BIOS's own drawing and clearing.
    uint64_t Changes() const { return changes_; }
    uint8_t Latch(int p) const { return latch_[size_t(p & 3)]; }
    // The colour (0-15) of pixel bit `bit` (7 = leftmost) of byte `offset` across the planes.
    uint8_t PixelColour(uint32_t offset, int bit) const;
    void ClearPlanes();

private:
    uint8_t* Bits(int p) { return planes_.data() + size_t(p & 3) * kPlaneSize; }
    const uint8_t* Bits(int p) const { return planes_.data() + size_t(p & 3) * kPlaneSize; }
    uint8_t Combine(uint8_t data, uint8_t latch) const;
    void RefreshFastPath();

    machine::ZeroedArray<uint8_t> planes_;
    std::array<uint8_t, 4> latch_{};
    std::array<uint8_t, 5> seq_{};
    std::array<uint8_t, 9> gc_{};
    bool plainCopy_ = true;  // write mode 0, replace, no rotate, no set/reset, all bits: a store
    bool plainWindow_ = true;
    uint64_t changes_ = 0;
};

}  // namespace devices
