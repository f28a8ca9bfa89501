// textkit/video.h: the text video unit: display detection, 43/50-line mode, the cursor, and direct
// writes into the text page (strings, fills, attribute masks, frames, saved rectangles).
//
// Rows and columns are 1-based, row first. Nothing here clips except VidRestoreRect and
// VidPutBlockChars; the other writers trust the caller, but a cell that would fall outside the text
// page is never written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/machine/machine.h"

namespace textkit {

// The display adapter classes the text-mode programs tell apart.
enum AdapterType : uint8_t { AdapterMono = 0, AdapterCga = 1, AdapterMcga = 2, AdapterEga = 3, AdapterVga = 4 };

// What VidDetect found, in this order.
struct VideoState {
    uint16_t videoOffset = 0;        // byte offset of the text page in its segment; always 0
    uint16_t videoSegment = 0xB800;  // B000h for the monochrome adapter, else B800h
    uint8_t rows = 25;
    uint8_t columns = 80;
    uint8_t snowWait = 0;            // non-zero: every access waits for the horizontal retrace
    uint8_t adapter = AdapterCga;    // an AdapterType
    uint16_t savedCursorShape = 0;   // start line high, end line low
    uint8_t savedMode = 3;           // the BIOS mode VidRestoreMode puts back
};

VideoState& Video(machine::Machine& pc);

// An attribute that no writer writes: it means "keep the attribute already on the screen".
constexpr uint8_t KeepAttr = 0x55;

// Top-left, top, top-right, left, fill, right, bottom-left, bottom, bottom-right.
using FrameChars = std::array<uint8_t, 9>;
constexpr FrameChars kSingleFrame = {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9};

// A saved screen rectangle: width, height, then the cells row after row (character, attribute).
// Blocks live on the heap of whoever saved them; these views read and write their bytes.
using ScreenBlock = std::span<uint8_t>;
using ConstScreenBlock = std::span<const uint8_t>;

// ---- start and modes ----
void VidInit(machine::Machine& pc);
void VidDetect(machine::Machine& pc);
// Detection as the help viewer's older copy makes it: the mode is neither tested nor changed and
// no mode is kept to restore; a colour adapter without an EGA-class BIOS gets the retrace wait.
void VidDetectAsFound(machine::Machine& pc);
void VidSetLines50(machine::Machine& pc);
void VidRestoreMode(machine::Machine& pc);
uint8_t VidGetMode(machine::Machine& pc);
void VidSetMode(machine::Machine& pc, uint8_t mode);
bool VidIsMcga(machine::Machine& pc);
bool VidHasDcc(machine::Machine& pc);
bool VidHasEga(machine::Machine& pc);

// ---- cursor ----
void VidSetCursorShape(machine::Machine& pc, uint8_t startLine, uint8_t endLine);
uint16_t VidGetCursorShape(machine::Machine& pc);
void VidGotoRC(machine::Machine& pc, uint8_t row, uint8_t col);
// The hardware cursor of page 0, 1-based.
uint8_t VidCursorRow(machine::Machine& pc);
uint8_t VidCursorCol(machine::Machine& pc);

// ---- writers ----
void VidWriteStr(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::string_view s);
void VidWriteKeep(machine::Machine& pc, uint8_t row, uint8_t col, std::string_view s);
void VidWriteCentred(machine::Machine& pc, uint8_t row, uint8_t leftCol, uint8_t rightCol, uint8_t attr,
                     std::string_view s);
void VidPutChar(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, uint8_t ch);
// count characters of chars from index start (0-based), as far as chars reaches.
void VidWriteSlice(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars,
                   uint8_t start, uint8_t count);
void VidWriteSliceW(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars,
                    uint16_t start, uint16_t count);
// The row writer behind the four writers: count characters at (row, col), attr KeepAttr writing
// characters only.
void VidWriteCore(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars);

// ---- rectangles (a height or width of 0, or above 127, does nothing) ----
void VidFillRect(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t attr,
                 uint8_t ch);
void VidFillAttr(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t attr);
void VidXorAttr(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t mask);
void VidMaskFill(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t andMask,
                 uint8_t orAttr, uint8_t ch);
void VidMaskAttr(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t andMask,
                 uint8_t orAttr);

// ---- frames ----
void VidBox(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t fillAttr,
            uint8_t frameAttr, const FrameChars& frame);
void VidShadowBox(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t fillAttr,
                  uint8_t frameAttr, const FrameChars& frame, uint8_t shadowWidth);

// ---- saved rectangles ----
uint16_t VidSaveSize(uint8_t height, uint8_t width);
// block must hold VidSaveSize(height, width) bytes; a smaller one gets what fits.
void VidSaveRect(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, ScreenBlock block);
// Put a block back with its top-left cell at (row, col), clipped to the screen; row and col may be
// 0 or negative.
void VidRestoreRect(machine::Machine& pc, int row, int col, ConstScreenBlock block);
void VidPutBlockChars(machine::Machine& pc, int row, int col, ConstScreenBlock block);

// ---- single cells ----
uint8_t VidGetChar(machine::Machine& pc, uint8_t row, uint8_t col);
uint8_t VidGetAttr(machine::Machine& pc, uint8_t row, uint8_t col);
// Every value is written, KeepAttr included.
void VidPutAttr(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t attr);

}  // namespace textkit
