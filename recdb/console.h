// recdb/console.h: the text console the database writes through: a window on the screen, a
// colour attribute, a cursor, text written straight into video memory with the window scrolling
// under it, and rectangles of character/attribute cells taken off the screen and put back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace recdb {

struct ConState {
    uint8_t left = 1, top = 1, right = 80, bottom = 25;   // the window, screen cells from 1
    uint8_t attr = 0x07;
    uint8_t x = 1, y = 1;                                 // the cursor, within the window
    bool scroll = true;                                   // writing past the last row scrolls
    uint16_t segment = 0xB800;
    uint8_t columns = 80, rows = 25;
};

// What a box remembers of the caller and gives back: window, attribute and cursor.
struct ConView {
    uint8_t left, top, right, bottom, attr, x, y;
};

enum class CursorShape { Hidden, Normal, Solid };

// Takes the screen's segment and size from the BIOS video mode; the window is the whole screen.
void ConInit(machine::Machine& pc);
void ConWindow(machine::Machine& pc, int left, int top, int right, int bottom);
void ConTextAttr(machine::Machine& pc, uint8_t attr);
uint8_t ConAttr(machine::Machine& pc);
void ConGotoXY(machine::Machine& pc, int x, int y);
uint8_t ConWhereX(machine::Machine& pc);
uint8_t ConWhereY(machine::Machine& pc);
void ConSetScroll(machine::Machine& pc, bool on);
ConView ConSaveView(machine::Machine& pc);
void ConRestoreView(machine::Machine& pc, const ConView& view);

// Writes text at the cursor: CR to the window's first column, LF one row down, other bytes as
// characters in the current attribute, wrapping at the window's right edge.
void ConWrite(machine::Machine& pc, std::string_view text);
// Clears the window with the current attribute and puts the cursor at its top left.
void ConClrScr(machine::Machine& pc);
// Clears a screen rectangle with an attribute and leaves that rectangle as the window.
void ConClearArea(machine::Machine& pc, int left, int top, int right, int bottom, uint8_t attr);
// The same count of one character across a row, from a screen cell.
void ConFillRow(machine::Machine& pc, int x, int y, int count, uint8_t ch, uint8_t attr);
// Text put into the cells from a screen cell on, leaving the window and the cursor alone.
void ConPutString(machine::Machine& pc, int x, int y, std::string_view text, uint8_t attr);

// The cells of a screen rectangle, row by row (character, attribute), and putting them back.
std::vector<uint8_t> ConGetText(machine::Machine& pc, int left, int top, int right, int bottom);
void ConPutText(machine::Machine& pc, int left, int top, int right, int bottom, std::span<const uint8_t> cells);

void ConCursor(machine::Machine& pc, CursorShape shape);

}  // namespace recdb
