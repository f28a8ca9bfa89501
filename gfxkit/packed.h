// gfxkit/packed.h: the two packing layers of the pictures: LZW with its CRC-16, and PackBits.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/machine.h"

namespace gfxkit {

// What the decoder reports beside the bytes: CRC-16 of the output and the number of bytes.
struct LzwResult {
    uint16_t crc = 0;
    uint32_t count = 0;
};

constexpr uint16_t kLzwClear = 256;
constexpr uint16_t kLzwEnd = 257;
constexpr uint16_t kLzwFirstEntry = 258;
constexpr uint16_t kLzwBlock = 8192;              // input buffer at the start of the workspace
constexpr uint16_t kLzwRefillAt = 8187;           // a code starting this late forces a refill
constexpr uint32_t kLzwWorkspaceBytes = 32768;    // input buffer and 8,192 dictionary entries

// Return values of LzwDecompress.
constexpr uint16_t kLzwDone = 0xFFFF;
constexpr uint16_t kLzwDiskError = 0;
constexpr uint16_t kLzwDamaged = 1;   // not a stream this decoder can follow, or output full

enum class LzwStatus { Ok, ReadError, Damaged };

// CRC-16/XMODEM: polynomial 1021h, initial 0, no reflection, no final XOR.
uint16_t Crc16Update(uint16_t crc, uint8_t byte);
uint16_t Crc16(std::span<const uint8_t> bytes);

// Where the decoder's input comes from: Fill reads at most into.size() bytes into the buffer.
class LzwSource {
public:
    virtual ~LzwSource() = default;
    virtual bool Fill(std::span<uint8_t> into, uint32_t& got) = 0;
};

// A stream already in memory, handed out block by block as a file read would.
class LzwMemorySource : public LzwSource {
public:
    explicit LzwMemorySource(std::span<const uint8_t> stream) : stream_(stream) {}
    bool Fill(std::span<uint8_t> into, uint32_t& got) override;

private:
    std::span<const uint8_t> stream_;
    size_t pos_ = 0;
};

// Decodes one stream into output using workspace (at least kLzwWorkspaceBytes). The output is a
// bound: a stream that would write past it stops there as damaged. result holds what was written.
LzwStatus LzwDecode(LzwSource& source, std::span<uint8_t> workspace, std::span<uint8_t> output,
                    uint16_t maxBits, LzwResult& result);

// The toolkit's entry: decodes the stream at position of a DOS file into capacity bytes at
// output, with the workspace at workspaceSeg:0, and stores the LzwResult at result. Returns
// kLzwDone, kLzwDamaged, or kLzwDiskError after the disk-error report.
uint16_t LzwDecompress(machine::Machine& pc, uint16_t handle, machine::FarPtr output, uint32_t position,
                       machine::FarPtr result, uint16_t workspaceSeg, uint16_t maxBits, uint32_t capacity);

// Unit start-up. The unpackers keep nothing between calls, so there is nothing to set; a program
// calls it with the other units' start-ups all the same.
void PackInit(machine::Machine& pc);

// What an unpacker did: packed bytes read, bytes produced, and whether the stream ended exactly
// at its length with nothing cut off or dropped at the destination's end.
struct PackResult {
    uint32_t consumed = 0;
    uint32_t produced = 0;
    bool complete = false;
};

// PackBits: unpacks all of source into destination, never past its end.
PackResult PackUnpack(std::span<const uint8_t> source, std::span<uint8_t> destination);

// The same, storing every rowLength bytes (at most 80) as one row, rows stride bytes apart; a last
// incomplete row is not stored. produced counts the bytes of the rows stored.
PackResult PackUnpackRows(std::span<const uint8_t> source, std::span<uint8_t> destination, uint16_t rowLength,
                          uint16_t stride);

}  // namespace gfxkit
