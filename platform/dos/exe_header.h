// platform/dos/exe_header.h: the header of an executable on a virtual drive.
//
// An executable is a small file: this header names the registered program that runs when DOS
// loads it; anything after the header belongs to the program (the menu keeps its data block there).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dos {

constexpr std::array<uint8_t, 8> kExeMagic = {'L', 'K', 'S', 'P', 'R', 'O', 'G', 0x1A};
constexpr size_t kExeHeaderSize = 32;
constexpr size_t kExeNameField = 13;

// The 32-byte header for a registered program name (8 characters at most, upper case).
std::array<uint8_t, kExeHeaderSize> MakeExeHeader(const std::string& programName);
// The program name in a file's first bytes, or nothing when they are not such a header.
std::optional<std::string> ParseExeHeader(std::span<const uint8_t> bytes);

}  // namespace dos
