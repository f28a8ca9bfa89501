// tools/packers.h: the encoders that make the packed pictures, mirrors of the toolkit's decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tools {

// LZW as the toolkit reads it: codes LSB first, 9 bits growing to maxBits (9-13), a clear first,
// the end last, a clear before the dictionary would pass 2^maxBits - 1. Throws std::invalid_argument
// for empty data, which the stream cannot carry (a clear directly followed by the end).
std::vector<uint8_t> LzwEncode(std::span<const uint8_t> data, int maxBits = 13);

// The width the decoder reads the k-th code after a clear with (k from 1).
int LzwCodeWidth(uint32_t k, int maxBits);

struct PackBitsLimits {
    size_t maxLiteral = 128;   // bytes in one literal run, 1-128
    size_t maxRepeat = 128;    // bytes in one repeat run, 2-128
    size_t rowLength = 0;      // runs never cross a multiple of this (0: no rows)
};

// PackBits: literal runs (0-127), repeat runs (-1 to -127); never the no-op 80h.
std::vector<uint8_t> PackBitsEncode(std::span<const uint8_t> data, const PackBitsLimits& limits = {});

}  // namespace tools
