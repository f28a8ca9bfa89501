// recdb/console.cpp: the text console over video memory and the BIOS cursor.
#include "recdb/console.h"

#include <algorithm>

namespace recdb {

namespace {

using machine::Machine;
using machine::Regs;

// Text goes straight into video memory as two-byte cells, while the BIOS is asked to move or
// reshape the hardware cursor. One ConState per machine holds the window, the attribute and a
// cursor counted from 1 inside that window. ConInit has to run before the rest, because it
// supplies the segment and the screen size that cell addresses and clipping depend on. ConWrite
// works in window coordinates and ends lines through LineFeed and ScrollUp; the fill, string and
// rectangle calls take screen coordinates and leave the cursor where it was.
constexpr uint16_t kBiosMode = 0x0049, kBiosColumns = 0x004A, kBiosRows = 0x0084;
constexpr uint8_t kMonoMode = 7;

ConState& Con(Machine& pc) { return pc.State<ConState>(); }

uint8_t Width(const ConState& c) { return uint8_t(c.right - c.left + 1); }
uint8_t Height(const ConState& c) { return uint8_t(c.bottom - c.top + 1); }

bool OnScreen(const ConState& c, int x, int y) { return x >= 1 && y >= 1 && x <= c.columns && y <= c.rows; }

// Coordinates count from 1 and a cell takes two bytes: on an 80-column screen x = 40, y = 2 gives
// (80 + 39) * 2 = 238. Nothing is clipped here, so callers check the position first or stay inside
// the window.
uint32_t CellAddress(const ConState& c, int x, int y) {
    return machine::Memory::Lin(c.segment, uint16_t(((y - 1) * c.columns + (x - 1)) * 2));
}

void PutCell(Machine& pc, const ConState& c, int x, int y, uint8_t ch, uint8_t attr) {
    // The character is the low byte, so it lands first in memory with the attribute after it.
    // Cells off the screen are dropped, which lets callers run past an edge.
    if (OnScreen(c, x, y)) pc.mem.Write16(CellAddress(c, x, y), uint16_t(attr << 8 | ch));
}

void PlaceCursor(Machine& pc) {
    const ConState& c = Con(pc);
    Regs r;
    r.SetAH(0x02);
    r.SetBH(0);
    // Function 02h counts rows and columns from 0, whereas the window edge and the cursor both
    // count from 1, hence the 2: top 5 with y 1 is BIOS row 4.
    r.SetDH(uint8_t(c.top + c.y - 2));
    r.SetDL(uint8_t(c.left + c.x - 2));
    pc.Intr(0x10, r);
}

// The window's rows move up one in video memory; the new last row is blank in the current
// attribute.
void ScrollUp(Machine& pc) {
    const ConState& c = Con(pc);
    const auto bytes = size_t(Width(c)) * 2;
    std::vector<uint8_t> row(bytes);
    // Going downwards, each row is read before the next step overwrites it. A one-row window skips
    // the loop and is just blanked.
    for (int y = c.top + 1; y <= c.bottom; ++y) {
        pc.mem.ReadBlock(CellAddress(c, c.left, y), row);
        pc.mem.WriteBlock(CellAddress(c, c.left, y - 1), row);
    }
    for (size_t i = 0; i < bytes; i += 2) {
        row[i] = ' ';
        row[i + 1] = c.attr;
    }
    pc.mem.WriteBlock(CellAddress(c, c.left, c.bottom), row);
}

// The column is left alone. On the last row with scrolling off the cursor stays put, so later text
// overwrites that row.
void LineFeed(Machine& pc, ConState& c) {
    if (c.y < Height(c)) {
        ++c.y;
    } else if (c.scroll) {
        ScrollUp(pc);
    }
}

}  // namespace

void ConInit(Machine& pc) {
    ConState& c = Con(pc);
    const uint8_t mode = pc.mem.Byte(machine::kDataSeg, kBiosMode);
    c.segment = mode == kMonoMode ? 0xB000 : 0xB800;
    c.columns = std::max<uint8_t>(pc.mem.Byte(machine::kDataSeg, kBiosColumns), 1);
    const uint8_t lastRow = pc.mem.Byte(machine::kDataSeg, kBiosRows);
    // The BIOS byte holds the number of rows less one, so 24 means 25 rows; 0 is taken as no value
    // and also gives 25.
    c.rows = uint8_t(lastRow == 0 ? 25 : lastRow + 1);
    c.left = c.top = 1;
    c.right = c.columns;
    c.bottom = c.rows;
    c.x = c.y = 1;
}

void ConWindow(Machine& pc, int left, int top, int right, int bottom) {
    ConState& c = Con(pc);
    // A rectangle that is inverted or leaves the screen is refused whole, keeping the old window
    // and cursor.
    if (left < 1 || top < 1 || right > c.columns || bottom > c.rows || left > right || top > bottom) return;
    c.left = uint8_t(left);
    c.top = uint8_t(top);
    c.right = uint8_t(right);
    c.bottom = uint8_t(bottom);
    c.x = c.y = 1;
    PlaceCursor(pc);
}

void ConTextAttr(Machine& pc, uint8_t attr) { Con(pc).attr = attr; }
uint8_t ConAttr(Machine& pc) { return Con(pc).attr; }

void ConGotoXY(Machine& pc, int x, int y) {
    ConState& c = Con(pc);
    if (x < 1 || y < 1 || x > Width(c) || y > Height(c)) return;
    c.x = uint8_t(x);
    c.y = uint8_t(y);
    PlaceCursor(pc);
}

uint8_t ConWhereX(Machine& pc) { return Con(pc).x; }
uint8_t ConWhereY(Machine& pc) { return Con(pc).y; }
void ConSetScroll(Machine& pc, bool on) { Con(pc).scroll = on; }

ConView ConSaveView(Machine& pc) {
    const ConState& c = Con(pc);
    // The values follow the field order of ConView. The scroll flag is not part of it, so code
    // that changes the flag must set it again itself.
    return ConView{c.left, c.top, c.right, c.bottom, c.attr, c.x, c.y};
}

void ConRestoreView(Machine& pc, const ConView& v) {
    ConWindow(pc, v.left, v.top, v.right, v.bottom);
    ConTextAttr(pc, v.attr);
    // This comes last because ConWindow sends the cursor to the top left.
    ConGotoXY(pc, v.x, v.y);
}

void ConWrite(Machine& pc, std::string_view text) {
    ConState& c = Con(pc);
    for (const char ch : text) {
        if (ch == '\r') {
            c.x = 1;
        } else if (ch == '\n') {
            LineFeed(pc, c);
        } else {
            PutCell(pc, c, c.left + c.x - 1, c.top + c.y - 1, uint8_t(ch), c.attr);
            // The wrap happens as soon as the last column is filled, not at the next character, so
            // filling the bottom right cell already scrolls the window when scrolling is on.
            if (++c.x > Width(c)) {
                c.x = 1;
                LineFeed(pc, c);
            }
        }
    }
    PlaceCursor(pc);
}

void ConClrScr(Machine& pc) {
    ConState& c = Con(pc);
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) PutCell(pc, c, x, y, ' ', c.attr);
    c.x = c.y = 1;
    PlaceCursor(pc);
}

void ConClearArea(Machine& pc, int left, int top, int right, int bottom, uint8_t attr) {
    ConWindow(pc, left, top, right, bottom);
    ConTextAttr(pc, attr);
    ConClrScr(pc);
}

void ConFillRow(Machine& pc, int x, int y, int count, uint8_t ch, uint8_t attr) {
    const ConState& c = Con(pc);
    for (int i = 0; i < count; ++i) PutCell(pc, c, x + i, y, ch, attr);
}

void ConPutString(Machine& pc, int x, int y, std::string_view text, uint8_t attr) {
    const ConState& c = Con(pc);
    for (size_t i = 0; i < text.size(); ++i) PutCell(pc, c, x + int(i), y, uint8_t(text[i]), attr);
}

std::vector<uint8_t> ConGetText(Machine& pc, int left, int top, int right, int bottom) {
    const ConState& c = Con(pc);
    std::vector<uint8_t> cells;
    if (left > right || top > bottom) return cells;
    cells.reserve(size_t(right - left + 1) * size_t(bottom - top + 1) * 2);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // A cell off the screen reads as a blank in attribute 07h, so the result has the full
            // size of the rectangle and ConPutText finds each cell at its place.
            const uint16_t cell = OnScreen(c, x, y) ? pc.mem.Read16(CellAddress(c, x, y)) : 0x0720;
            cells.push_back(uint8_t(cell));
            cells.push_back(uint8_t(cell >> 8));
        }
    }
    return cells;
}

void ConPutText(Machine& pc, int left, int top, int right, int bottom, std::span<const uint8_t> cells) {
    const ConState& c = Con(pc);
    size_t i = 0;
    for (int y = top; y <= bottom; ++y) {
        // The index advances for cells that PutCell drops too, keeping the rest aligned. Too short
        // a buffer ends the copying early.
        for (int x = left; x <= right && i + 1 < cells.size(); ++x, i += 2) {
            PutCell(pc, c, x, y, cells[i], cells[i + 1]);
        }
    }
}

void ConCursor(Machine& pc, CursorShape shape) {
    const bool mono = Con(pc).segment == 0xB000;
    Regs r;
    r.SetAH(0x01);
    switch (shape) {
    // CH holds the first scan line and CL the last; bit 5 of CH hides the cursor.
    case CursorShape::Hidden: r.cx = 0x2000; break;
    case CursorShape::Normal: r.cx = mono ? 0x0B0C : 0x0607; break;
    case CursorShape::Solid: r.cx = mono ? 0x000C : 0x0007; break;
    }
    pc.Intr(0x10, r);
}

}  // namespace recdb
