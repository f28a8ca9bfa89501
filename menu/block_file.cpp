// menu/block_file.cpp: field reads of LKSMENU.EXE, locating its block, refusing a damaged block.
#include "menu/block_file.h"

#include "gfxkit/gfx.h"
#include "menu/datablock.h"
#include "platform/runtime/errors.h"

namespace menu {

using machine::Machine;

namespace {
constexpr uint8_t kReadOnly = 0;
constexpr uint8_t kReadWrite = 2;
}  // namespace

// Read-only, so the menu also starts from a write-protected or read-only copy of the issue.
void BlockOpen(Machine& pc, BlockFile& f) {
    rt::Assign(f.file, kMenuFile);
    // The mode is set on the machine, not on this file, and has to be in place before Reset opens
    // it. It goes back to read/write straight after, so later opens do not inherit read-only.
    rt::SetFileMode(pc, kReadOnly);
    rt::Reset(pc, f.file, 1);
    rt::SetFileMode(pc, kReadWrite);
    f.fileSize = rt::FileSize(pc, f.file);
}

void BlockClose(Machine& pc, BlockFile& f) { rt::Close(pc, f.file); }

// Needs the size BlockOpen stored. The trailer at the very end gives the block's start, where the
// six directory longs lie; those entries are kept as read, with no range check here.
void BlockLocate(Machine& pc, BlockFile& f) {
    // Comes first because the sizes are unsigned: on a shorter file the subtraction below would
    // wrap to a huge position.
    if (f.fileSize < kTrailerBytes + kDirectoryBytes) MenuRefuseBlock(pc, "the file is too short to hold a block");
    BlockSeek(pc, f, f.fileSize - kTrailerBytes);
    f.blockStart = BlockLong(pc, f);
    BlockRequire(pc, f, f.blockStart, kDirectoryBytes, "the directory");
    BlockSeek(pc, f, f.blockStart);
    for (uint32_t& entry : f.directory) entry = BlockLong(pc, f);
}

void BlockSeek(Machine& pc, BlockFile& f, uint32_t position) { rt::Seek(pc, f.file, position); }

void BlockRead(Machine& pc, BlockFile& f, std::span<uint8_t> into) {
    // The count is 16 bits wide, so a span must not exceed 65,535 bytes.
    rt::BlockRead(pc, f.file, into, uint16_t(into.size()));
}

uint16_t BlockWord(Machine& pc, BlockFile& f) {
    std::array<uint8_t, 2> b{};
    BlockRead(pc, f, b);
    return Word16(b, 0);
}

int16_t BlockInt(Machine& pc, BlockFile& f) { return int16_t(BlockWord(pc, f)); }

uint32_t BlockLong(Machine& pc, BlockFile& f) {
    std::array<uint8_t, 4> b{};
    BlockRead(pc, f, b);
    return Long32(b, 0);
}

std::string BlockCounted(Machine& pc, BlockFile& f) {
    std::array<uint8_t, 1> length{};
    BlockRead(pc, f, length);
    std::string s(length[0], '\0');
    if (!s.empty()) BlockRead(pc, f, std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size()));
    return s;
}

void BlockRequire(Machine& pc, const BlockFile& f, uint32_t from, uint32_t length, const std::string& what) {
    // Subtracting avoids a wrap that from + length could suffer. In a 100-byte file, 20 bytes from
    // 90 are refused, as only 10 remain.
    if (from > f.fileSize || length > f.fileSize - from) MenuRefuseBlock(pc, what + " lies outside the file");
}

// Low byte first: 34 12 (hex) gives 0x1234. The caller makes sure that at + 1 lies inside the
// buffer.
uint16_t Word16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

uint32_t Long32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(Word16(b, at)) | uint32_t(Word16(b, at + 2)) << 16;
}

void MenuRefuseBlock(Machine& pc, const std::string& why) {
    // The mode is restored before the message is written, so the text appears on the screen the
    // user is left with.
    if (gfxkit::Gfx(pc).biosMode != 0) gfxkit::GfxRestoreMode(pc);
    rt::WriteLn(pc, rt::Output(pc), "");
    rt::WriteLn(pc, rt::Output(pc), std::string(kMenuFile) + ": its menu data block cannot be used: " + why + ".");
    rt::Halt(pc, 1);
}

}  // namespace menu
