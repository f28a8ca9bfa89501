// platform/bios/video_text.cpp: the video BIOS's character and pixel output, in text and graphics
// modes: scroll (06h, 07h), read and write cells (08h-0Ah), pixels (0Ch, 0Dh), teletype (0Eh) and
// write string (13h).
#include <algorithm>
#include <array>

#include "platform/bios/video_bios.h"
#include "platform/devices/rom_font.h"

namespace bios {

using devices::Layout;
using machine::kDataSeg;
using machine::Regs;

namespace {

uint16_t CgaRow(int y) { return uint16_t((y & 1) * 0x2000 + (y >> 1) * 80); }

// Eight pixels of one glyph line in the 320x200 mode: two bits each, colour c for a set dot.
uint16_t Widen(uint8_t bits, uint8_t c) {
    uint16_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if ((bits >> (7 - i)) & 1) out = uint16_t(out | ((c & 3) << (14 - 2 * i)));
    }
    return out;
}

struct Window {
    int top, left, bottom, right;
};

}  // namespace

const uint8_t* VideoBios::Glyph(const ModeInfo& m, uint8_t ch, uint8_t* buffer) {
    const int h = m.layout == Layout::Planar ? m.charHeight : 8;
    if (!devices::IsEgaClass(video_.adapter())) return devices::RomFont(8).data() + size_t(ch) * 8;
    // The EGA and VGA BIOS draw graphics characters from the set int 43h points at.
    const machine::FarPtr font = pc_.GetVector(0x43);
    for (int i = 0; i < h; ++i) buffer[i] = pc_.mem.Byte(font + uint16_t(ch * h + i));
    return buffer;
}

void VideoBios::PutGlyph(const ModeInfo& m, int col, int row, uint8_t ch, uint8_t colour) {
    std::array<uint8_t, 32> buffer{};
    const uint8_t* glyph = Glyph(m, ch, buffer.data());
    const bool xorDraw = (colour & 0x80) != 0;
    auto& mem = pc_.mem;
    const uint32_t base = machine::Memory::Lin(m.segment, 0);
    if (m.layout == Layout::Planar) {
        const int stride = m.width / 8, h = m.charHeight;
        const uint32_t start = pc_.mem.Word(kDataSeg, kPageStart);
        for (int line = 0; line < h; ++line) {
            const uint32_t at = (start + uint32_t((row * h + line) * stride + col)) & (devices::kPlaneSize - 1);
            for (int p = 0; p < 4; ++p) {
                const uint8_t v = ((colour >> p) & 1) ? glyph[line] : 0;
                uint8_t& cell = video_.ega.Plane(p)[at];
                cell = xorDraw ? uint8_t(cell ^ v) : v;
            }
        }
        return;
    }
    for (int line = 0; line < 8; ++line) {
        const uint32_t rowAt = base + CgaRow(row * 8 + line);
        if (m.layout == Layout::Cga2) {
            const uint8_t v = (colour & 1) ? glyph[line] : 0;
            const uint32_t at = rowAt + uint32_t(col);
            mem.Write8(at, xorDraw ? uint8_t(mem.Read8(at) ^ v) : v);
        } else {
            const uint16_t v = Widen(glyph[line], colour);
            const uint32_t at = rowAt + uint32_t(col * 2);
            const uint16_t old = uint16_t(mem.Read8(at) << 8 | mem.Read8(at + 1));
            const uint16_t out = xorDraw ? uint16_t(old ^ v) : v;
            mem.Write8(at, uint8_t(out >> 8));
            mem.Write8(at + 1, uint8_t(out));
        }
    }
}

uint8_t VideoBios::MatchGlyph(const ModeInfo& m, int col, int row) {
    const int h = m.layout == Layout::Planar ? m.charHeight : 8;
    std::array<uint8_t, 32> cell{};
    const uint32_t base = machine::Memory::Lin(m.segment, 0);
    for (int line = 0; line < h; ++line) {
        if (m.layout == Layout::Planar) {
            const uint32_t at = (pc_.mem.Word(kDataSeg, kPageStart) + uint32_t((row * h + line) * (m.width / 8) + col)) &
                                (devices::kPlaneSize - 1);
            for (int p = 0; p < 4; ++p) cell[size_t(line)] = uint8_t(cell[size_t(line)] | video_.ega.Plane(p)[at]);
        } else if (m.layout == Layout::Cga2) {
            cell[size_t(line)] = pc_.mem.Read8(base + CgaRow(row * 8 + line) + uint32_t(col));
        } else {
            const uint32_t at = base + CgaRow(row * 8 + line) + uint32_t(col * 2);
            const uint16_t w = uint16_t(pc_.mem.Read8(at) << 8 | pc_.mem.Read8(at + 1));
            for (int i = 0; i < 8; ++i) {
                if ((w >> (14 - 2 * i)) & 3) cell[size_t(line)] = uint8_t(cell[size_t(line)] | (0x80 >> i));
            }
        }
    }
    std::array<uint8_t, 32> buffer{};
    for (int ch = 0; ch < 256; ++ch) {
        const uint8_t* g = Glyph(m, uint8_t(ch), buffer.data());
        if (std::equal(g, g + h, cell.begin())) return uint8_t(ch);
    }
    return 0;
}

// Fills character cells of a graphics screen with a colour, as the BIOS's scroll blanks them.
void VideoBios::FillCellRect(const ModeInfo& m, int top, int left, int bottom, int right, uint8_t colour) {
    const int h = m.layout == Layout::Planar ? m.charHeight : 8;
    const uint32_t base = machine::Memory::Lin(m.segment, 0);
    for (int y = top * h; y < (bottom + 1) * h; ++y) {
        if (m.layout == Layout::Planar) {
            const uint32_t row = pc_.mem.Word(kDataSeg, kPageStart) + uint32_t(y * (m.width / 8));
            for (int p = 0; p < 4; ++p) {
                for (int c = left; c <= right; ++c) {
                    video_.ega.Plane(p)[(row + uint32_t(c)) & (devices::kPlaneSize - 1)] = ((colour >> p) & 1) ? 0xFF : 0x00;
                }
            }
        } else {
            const int perCell = m.layout == Layout::Cga2 ? 1 : 2;
            const uint8_t fill = m.layout == Layout::Cga2 ? ((colour & 1) ? 0xFF : 0x00) : uint8_t((colour & 3) * 0x55);
            pc_.mem.Fill(base + CgaRow(y) + uint32_t(left * perCell), uint32_t((right - left + 1) * perCell), fill);
        }
    }
}

void VideoBios::CopyCellRow(const ModeInfo& m, int fromRow, int toRow, int left, int right) {
    const int h = m.layout == Layout::Planar ? m.charHeight : 8;
    const uint32_t base = machine::Memory::Lin(m.segment, 0);
    for (int line = 0; line < h; ++line) {
        const int ys = fromRow * h + line, yd = toRow * h + line;
        if (m.layout == Layout::Planar) {
            const uint32_t start = pc_.mem.Word(kDataSeg, kPageStart), stride = uint32_t(m.width / 8);
            for (int p = 0; p < 4; ++p) {
                uint8_t* plane = video_.ega.Plane(p);
                for (int c = left; c <= right; ++c) {
                    plane[(start + uint32_t(yd) * stride + uint32_t(c)) & 0xFFFF] =
                        plane[(start + uint32_t(ys) * stride + uint32_t(c)) & 0xFFFF];
                }
            }
        } else {
            const int perCell = m.layout == Layout::Cga2 ? 1 : 2;
            for (int b = left * perCell; b < (right + 1) * perCell; ++b) {
                pc_.mem.Write8(base + CgaRow(yd) + uint32_t(b), pc_.mem.Read8(base + CgaRow(ys) + uint32_t(b)));
            }
        }
    }
}

// AH=06h/07h: moves a window's rows up or down and blanks what is left, in any mode.
void VideoBios::Scroll(Regs& r, bool up) {
    ModeInfo m;
    if (!Current(m)) return;
    Window w{r.CH(), r.CL(), std::min<int>(r.DH(), Rows() - 1), std::min<int>(r.DL(), Cols() - 1)};
    if (w.top > w.bottom || w.left > w.right) return;
    const int height = w.bottom - w.top + 1;
    int lines = r.AL();
    if (lines == 0 || lines > height) lines = height;
    const uint8_t fill = r.BH();
    if (m.layout != Layout::Text) {
        for (int i = 0; i < height - lines; ++i) {
            const int to = up ? w.top + i : w.bottom - i;
            CopyCellRow(m, up ? to + lines : to - lines, to, w.left, w.right);
        }
        if (up) {
            FillCellRect(m, w.bottom - lines + 1, w.left, w.bottom, w.right, fill);
        } else {
            FillCellRect(m, w.top, w.left, w.top + lines - 1, w.right, fill);
        }
        return;
    }
    const uint32_t page = PageBase(m, Page());
    const auto cell = [&](int row, int col) { return page + uint32_t((row * Cols() + col) * 2); };
    for (int i = 0; i < height; ++i) {
        const int to = up ? w.top + i : w.bottom - i;
        const int from = up ? to + lines : to - lines;
        const bool blank = i >= height - lines;
        for (int col = w.left; col <= w.right; ++col) {
            const uint16_t v = blank ? uint16_t(fill << 8 | 0x20) : pc_.mem.Read16(cell(from, col));
            pc_.mem.Write16(cell(to, col), v);
        }
    }
}

void VideoBios::ReadCell(Regs& r) {
    ModeInfo m;
    if (!Current(m)) return;
    const uint8_t page = m.layout == Layout::Text ? uint8_t(r.BH() & 7) : Page();
    const int row = CursorRow(page), col = CursorCol(page);
    if (m.layout != Layout::Text) {
        r.ax = MatchGlyph(m, col, row);
        return;
    }
    r.ax = pc_.mem.Read16(PageBase(m, page) + uint32_t((row * Cols() + col) * 2));
}

void VideoBios::WriteCells(Regs& r, bool withAttribute) {
    ModeInfo m;
    if (!Current(m)) return;
    const bool text = m.layout == Layout::Text;
    const uint8_t page = text ? uint8_t(r.BH() & 7) : Page();
    const int cols = Cols(), rows = Rows();
    const int first = CursorRow(page) * cols + CursorCol(page);
    const int count = std::min<int>(r.cx, rows * cols - first);  // never past the end of the page
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (!text) {
            PutGlyph(m, at % cols, at / cols, r.AL(), r.BL());
            continue;
        }
        const uint32_t addr = PageBase(m, page) + uint32_t(at * 2);
        pc_.mem.Write8(addr, r.AL());
        if (withAttribute) pc_.mem.Write8(addr + 1, r.BL());
    }
}

// AH=0Eh: one character as a terminal shows it; BEL, backspace, line feed and carriage return act.
void VideoBios::Teletype(uint8_t ch, uint8_t page, uint8_t colour) {
    ModeInfo m;
    if (!Current(m)) return;
    const bool text = m.layout == Layout::Text;
    if (!text) page = Page();
    page &= 7;
    const int cols = Cols(), rows = Rows();
    // A cursor a program put off the screen writes on its last row and column, not past the page.
    int row = std::min<int>(CursorRow(page), rows - 1), col = std::min<int>(CursorCol(page), cols - 1);
    switch (ch) {
    case 0x07: Beep(); return;
    case 0x08: col = std::max(0, col - 1); break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
        if (text) {
            pc_.mem.Write8(PageBase(m, page) + uint32_t((row * cols + col) * 2), ch);
        } else {
            PutGlyph(m, col, row, ch, colour);
        }
        if (++col >= cols) {
            col = 0;
            ++row;
        }
        break;
    }
    if (row >= rows) {
        row = rows - 1;
        Regs s;
        s.ax = 0x0601;
        s.cx = 0;
        s.dx = uint16_t((rows - 1) << 8 | (cols - 1));
        const uint8_t attr = text ? pc_.mem.Read8(PageBase(m, page) + uint32_t((row * cols + col) * 2) + 1) : 0;
        s.SetBH(attr);
        const uint8_t active = Page();
        pc_.mem.SetByte(kDataSeg, kActivePage, page);  // the scroll works on the page being written
        Scroll(s, true);
        pc_.mem.SetByte(kDataSeg, kActivePage, active);
    }
    SetCursorPosition(page, uint8_t(row), uint8_t(col));
}

void VideoBios::WriteString(Regs& r) {
    ModeInfo m;
    if (!Current(m)) return;
    const uint8_t page = uint8_t(r.BH() & 7);
    const uint8_t savedRow = CursorRow(page), savedCol = CursorCol(page);
    const bool withAttributes = (r.AL() & 2) != 0;
    SetCursorPosition(page, r.DH(), r.DL());
    machine::FarPtr p{r.bp, r.es};
    uint8_t attr = r.BL();
    for (uint16_t i = 0; i < r.cx; ++i) {
        const uint8_t ch = pc_.mem.Byte(p);
        p = p + 1;
        if (withAttributes) {
            attr = pc_.mem.Byte(p);
            p = p + 1;
        }
        const bool control = ch == 0x07 || ch == 0x08 || ch == 0x0A || ch == 0x0D;
        if (!control && m.layout == Layout::Text) {
            const int row = CursorRow(page), col = CursorCol(page);
            pc_.mem.Write8(PageBase(m, page) + uint32_t((row * Cols() + col) * 2) + 1, attr);
        }
        Teletype(ch, page, attr);
    }
    if ((r.AL() & 1) == 0) SetCursorPosition(page, savedRow, savedCol);
}

// AH=0Ch/0Dh. The BIOS checks no range: the dot's address is worked out in the segment's 16 bits
// and used, so a dot below the screen lands in a bank's unused bytes (CGA modes) or further on
// in the planes, and 0Dh answers with whatever it read there.
uint32_t VideoBios::DotAddress(const ModeInfo& m, uint16_t x, uint16_t y, int& shift) const {
    if (m.layout == Layout::Planar) {
        shift = 7 - (x & 7);
        return uint16_t(pc_.mem.Word(kDataSeg, kPageStart) + y * (m.width / 8) + x / 8);
    }
    const bool two = m.layout == Layout::Cga2;
    shift = two ? 7 - (x & 7) : 6 - 2 * (x & 3);
    return machine::Memory::Lin(m.segment, uint16_t(CgaRow(y) + (two ? x / 8 : x / 4)));
}

void VideoBios::WritePixel(Regs& r) {
    ModeInfo m;
    if (!Current(m) || m.layout == Layout::Text) return;
    const uint8_t colour = r.AL();
    const bool xorDraw = (colour & 0x80) != 0;
    int shift = 0;
    const uint32_t at = DotAddress(m, r.cx, r.dx, shift);
    if (m.layout == Layout::Planar) {
        const uint8_t bit = uint8_t(1 << shift);
        for (int p = 0; p < 4; ++p) {
            uint8_t& b = video_.ega.Plane(p)[at];
            const bool on = ((colour >> p) & 1) != 0;
            b = xorDraw ? uint8_t(on ? b ^ bit : b) : uint8_t(on ? (b | bit) : (b & ~bit));
        }
        return;
    }
    const bool two = m.layout == Layout::Cga2;
    const uint8_t mask = uint8_t((two ? 1 : 3) << shift), value = uint8_t(((colour & (two ? 1 : 3)) << shift));
    const uint8_t old = pc_.mem.Read8(at);
    pc_.mem.Write8(at, xorDraw ? uint8_t(old ^ value) : uint8_t((old & ~mask) | value));
}

void VideoBios::ReadPixel(Regs& r) {
    ModeInfo m;
    if (!Current(m) || m.layout == Layout::Text) return;
    int shift = 0;
    const uint32_t at = DotAddress(m, r.cx, r.dx, shift);
    if (m.layout == Layout::Planar) {
        r.SetAL(video_.ega.PixelColour(at, shift));
        return;
    }
    const uint8_t b = pc_.mem.Read8(at);
    r.SetAL(m.layout == Layout::Cga2 ? uint8_t((b >> shift) & 1) : uint8_t((b >> shift) & 3));
}

// The BIOS bell: 896 Hz (divisor 533h) for half a second through the speaker.
void VideoBios::Beep() {
    constexpr uint16_t kBellDivisor = 0x0533;
    pc_.Out8(0x43, 0xB6);
    pc_.Out8(0x42, uint8_t(kBellDivisor & 0xFF));
    pc_.Out8(0x42, uint8_t(kBellDivisor >> 8));
    const uint8_t gate = pc_.In8(0x61);
    pc_.Out8(0x61, uint8_t(gate | 3));
    pc_.Delay(500000000ull);
    pc_.Out8(0x61, uint8_t(gate & ~3));
}

}  // namespace bios
