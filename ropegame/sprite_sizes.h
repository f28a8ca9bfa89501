// ropegame/sprite_sizes.h: the sprites' sizes: rows and width in 8-pixel units, by size index
// (0-8 the object kinds, 9-28 the blocks 0-19). The artwork converter lays the frames out by it.
#pragma once

#include <array>
#include <cstdint>

namespace ropegame {

constexpr int kObjectKinds = 9, kPhases = 9, kBlocks = 20, kSizeIndices = kObjectKinds + kBlocks;
constexpr int kFrameSlots = kObjectKinds * kPhases + kBlocks;   // 101
constexpr int kEgaSlotBytes = 384, kCgaSlotBytes = 192;
constexpr int kBoltBlock = 15;

// High byte the rows, low byte the width units, as the game keeps them.
constexpr std::array<uint16_t, kSizeIndices> kSizeTable = {
    30 << 8 | 3, 23 << 8 | 3, 13 << 8 | 7, 18 << 8 | 3, 17 << 8 | 3, 17 << 8 | 3, 22 << 8 | 4, 10 << 8 | 6,
    19 << 8 | 5,                                                                     // objects 0-8
    23 << 8 | 4, 22 << 8 | 4, 24 << 8 | 4, 9 << 8 | 6,  24 << 8 | 4, 22 << 8 | 3, 13 << 8 | 3, 30 << 8 | 3,
    26 << 8 | 3, 19 << 8 | 3, 19 << 8 | 4, 13 << 8 | 4, 8 << 8 | 4,  12 << 8 | 5, 17 << 8 | 4, 22 << 8 | 4,
    15 << 8 | 3, 15 << 8 | 3, 15 << 8 | 3, 15 << 8 | 3,                             // blocks 0-19
};

constexpr int SizeRows(int index) { return kSizeTable[size_t(index)] >> 8; }
constexpr int SizeUnits(int index) { return kSizeTable[size_t(index)] & 0xFF; }

// The artwork's sheets: object kind k in cell k of a row of 48x30 cells; block n in cell n % 10 of
// row n / 10; digit d in cell d of a row of 12x14 cells.
constexpr int kCellWidth = 48, kCellHeight = 30, kBlocksPerRow = 10;
constexpr int kDigitWidth = 12, kDigitHeight = 14;
constexpr int kEgaDigitBytes = 112, kCgaDigitBytes = 42;

}  // namespace ropegame
