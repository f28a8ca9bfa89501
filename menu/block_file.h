// menu/block_file.h: reading the menu's own executable: little-endian fields through the run-time
// library's files (every step under its I/O check), locating the block, and refusing a damaged one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace menu {

// An open LKSMENU.EXE and where its block is.
struct BlockFile {
    rt::File file;
    uint32_t fileSize = 0;
    uint32_t blockStart = 0;
    std::array<uint32_t, 6> directory{};
};

// Opens LKSMENU.EXE in the current folder for reading (1-byte records) and finds the block.
void BlockOpen(machine::Machine& pc, BlockFile& f);
void BlockClose(machine::Machine& pc, BlockFile& f);

// Reads the trailer and the directory; a trailer that points outside the file is refused.
void BlockLocate(machine::Machine& pc, BlockFile& f);

void BlockSeek(machine::Machine& pc, BlockFile& f, uint32_t position);
void BlockRead(machine::Machine& pc, BlockFile& f, std::span<uint8_t> into);
uint16_t BlockWord(machine::Machine& pc, BlockFile& f);
int16_t BlockInt(machine::Machine& pc, BlockFile& f);
uint32_t BlockLong(machine::Machine& pc, BlockFile& f);
// A counted string: a length byte and that many characters.
std::string BlockCounted(machine::Machine& pc, BlockFile& f);

// A part of the file from..from + length must lie inside it, or the block is refused.
void BlockRequire(machine::Machine& pc, const BlockFile& f, uint32_t from, uint32_t length, const std::string& what);

// Little-endian fields of a buffer already read.
uint16_t Word16(std::span<const uint8_t> b, size_t at);
uint32_t Long32(std::span<const uint8_t> b, size_t at);

// Ends the menu with a clear message: the video mode it found, the reason, exit code 1. The menu
// never reads past a table's room or outside its file.
[[noreturn]] void MenuRefuseBlock(machine::Machine& pc, const std::string& why);

}  // namespace menu
