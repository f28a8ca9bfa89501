// platform/bios/video.h: int 10h, the video BIOS of the fitted adapter, and its data-area fields.
#pragma once

#include <cstdint>

#include "platform/devices/video.h"
#include "platform/machine/machine.h"

namespace bios {

// Offsets of the video fields in the data area at 0040h.
constexpr uint16_t kVideoMode = 0x0049, kColumns = 0x004A, kPageSize = 0x004C, kPageStart = 0x004E,
                   kCursorPositions = 0x0050, kCursorType = 0x0060, kActivePage = 0x0062, kCrtcBase = 0x0063,
                   kCgaModeValue = 0x0065, kCgaPaletteValue = 0x0066, kRowsMinusOne = 0x0084,
                   kCharHeight = 0x0085, kEgaInfo = 0x0087, kEgaSwitches = 0x0088, kVgaFlags = 0x0089,
                   kDccIndex = 0x008A, kSavePointer = 0x00A8;

// Sets the adapter's power-on mode (3, or 7 on the MDA), fills the data area and installs int 10h
// (and the font pointers 1Fh and 43h where an EGA or VGA BIOS provides them).
void InstallVideoBios(machine::Machine& pc, devices::Video& video);

}  // namespace bios
