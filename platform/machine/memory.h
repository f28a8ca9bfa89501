// platform/machine/memory.h: the real-mode address space, 1 MB and the high memory area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/machine/zeroed_array.h"

namespace machine {

// A real-mode far pointer; in memory it is stored offset word first, then segment, little-endian.
struct FarPtr {
    uint16_t off = 0;
    uint16_t seg = 0;

    constexpr uint32_t Linear() const { return (uint32_t(seg) << 4) + off; }
    constexpr bool IsNil() const { return seg == 0 && off == 0; }
    constexpr FarPtr operator+(uint16_t delta) const { return FarPtr{uint16_t(off + delta), seg}; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// The window at A000:0000 is routed to the EGA model when one is attached.
class MappedWindow {
public:
    virtual ~MappedWindow() = default;
    virtual uint8_t WindowRead(uint32_t offset) = 0;
    virtual void WindowWrite(uint32_t offset, uint8_t value) = 0;
    // True when the window holds plain bytes right now (text or CGA modes), so Memory keeps them.
    virtual bool WindowIsPlain() const = 0;
    // Runs of bytes inside the window, as a string move makes them: by default one byte at a time.
    virtual void WindowReadBlock(uint32_t offset, std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = WindowRead(offset + uint32_t(i));
    }
    virtual void WindowWriteBlock(uint32_t offset, std::span<const uint8_t> in) {
        for (size_t i = 0; i < in.size(); ++i) WindowWrite(offset + uint32_t(i), in[i]);
    }
};

constexpr uint32_t kMemorySize = 0x10FFF0;       // FFFF:FFFF + 1
constexpr uint32_t kConventionalTop = 0xA0000;   // 640 KB
constexpr uint32_t kWindowBase = 0xA0000;
constexpr uint32_t kWindowSize = 0x10000;
constexpr uint32_t kVideoBase = 0xA0000;        // the display adapters' memory, A000h to BFFFh
constexpr uint32_t kVideoSize = 0x20000;

// Raised for an access that no real-mode address can express; the machine reports it as a fault.
struct MemoryFault {
    std::string what;
};

class Memory {
public:
    Memory();

    uint8_t Read8(uint32_t linear);
    void Write8(uint32_t linear, uint8_t value);
    uint16_t Read16(uint32_t linear);
    void Write16(uint32_t linear, uint16_t value);
    uint32_t Read32(uint32_t linear);
    void Write32(uint32_t linear, uint32_t value);

    uint8_t Byte(uint16_t seg, uint16_t off) { return Read8(Lin(seg, off)); }
    void SetByte(uint16_t seg, uint16_t off, uint8_t v) { Write8(Lin(seg, off), v); }
    uint16_t Word(uint16_t seg, uint16_t off) { return Read16(Lin(seg, off)); }
    void SetWord(uint16_t seg, uint16_t off, uint16_t v) { Write16(Lin(seg, off), v); }
    uint32_t Dword(uint16_t seg, uint16_t off) { return Read32(Lin(seg, off)); }
    void SetDword(uint16_t seg, uint16_t off, uint32_t v) { Write32(Lin(seg, off), v); }
    FarPtr Far(uint32_t linear);
    void SetFar(uint32_t linear, FarPtr p);
    uint8_t Byte(FarPtr p) { return Read8(p.Linear()); }
    void SetByte(FarPtr p, uint8_t v) { Write8(p.Linear(), v); }
    uint16_t Word(FarPtr p) { return Read16(p.Linear()); }
    void SetWord(FarPtr p, uint16_t v) { Write16(p.Linear(), v); }
    uint32_t Dword(FarPtr p) { return Read32(p.Linear()); }
    void SetDword(FarPtr p, uint32_t v) { Write32(p.Linear(), v); }

    // Block moves that honour the A000h window.
    void ReadBlock(uint32_t linear, std::span<uint8_t> out);
    void WriteBlock(uint32_t linear, std::span<const uint8_t> in);
    void Fill(uint32_t linear, uint32_t count, uint8_t value);
    // Zero-terminated text at p, at most maxLen bytes (not counting the zero).
    std::string ReadString(FarPtr p, size_t maxLen = 255);
    // Writes text and a zero byte.
    void WriteString(FarPtr p, std::string_view text);

    // Direct access to plain RAM (never the EGA window): the span must lie inside memory.
    uint8_t* Ptr(uint32_t linear, uint32_t length);
    uint8_t* Ptr(FarPtr p, uint32_t length) { return Ptr(p.Linear(), length); }
    // The raw bytes, for renderers of B000h/B800h and for tests.
    const uint8_t* Raw() const { return bytes_.data(); }

    void AttachWindow(MappedWindow* window) { window_ = window; }
    // Moves on with every write that may change the display memory (A0000h-BFFFFh): a store of a
    // new value, a write through the EGA window, a block move or a direct pointer there. A front
    // end that saw the same number last time need not look at the screen's memory again.
    uint64_t VideoWrites() const { return videoWrites_; }

    static constexpr uint32_t Lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

private:
    bool InWindow(uint32_t linear) const {
        return window_ != nullptr && linear - kWindowBase < kWindowSize && !window_->WindowIsPlain();
    }
    static bool TouchesVideo(uint32_t linear, uint32_t length) {
        return linear < kVideoBase + kVideoSize && linear + length > kVideoBase;
    }
    ZeroedArray<uint8_t> bytes_;
    MappedWindow* window_ = nullptr;
    uint64_t videoWrites_ = 0;
};

}  // namespace machine
