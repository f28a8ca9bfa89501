// platform/devices/render.cpp: the monitor's picture from video memory and the adapter's registers.
#include "platform/devices/render.h"

#include <algorithm>
#include <span>

#include "platform/devices/rom_font.h"

namespace devices {

namespace {

using Palette = std::array<uint32_t, 16>;


uint32_t FromDac(const DacEntry& e) {
    const auto eight = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return eight(e.r) << 16 | eight(e.g) << 8 | eight(e.b);
}

// An EGA palette value as the monitor shows it: rgbRGB on a 350-line display; in 200-line modes
// the EGA drives a CGA-type monitor, which takes bit 4 as intensity.
uint32_t FromEgaValue(uint8_t v, bool lines200) {
    if (lines200) return CgaRgb((v & 7) | ((v >> 1) & 8));
    const auto channel = [v](int primary, int secondary) {
        return uint32_t(((v >> primary) & 1) * 0xAA + ((v >> secondary) & 1) * 0x55);
    };
    return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

// The colour of DAC index i after the VGA's attribute controller: colour select bits join in.
int VgaDacIndex(const Video& v, uint8_t paletteValue) {
    const uint8_t select = v.Attr(kAttrColorSelect);
    int index = (paletteValue & 0x3F) | ((select & 0x0C) << 4);
    if ((v.Attr(kAttrMode) & 0x80) != 0) index = (index & 0xCF) | ((select & 3) << 4);
    return index & v.DacMask();
}

// The sixteen colours a 4-bit pixel or attribute nibble can show right now.
Palette PaletteOf(const Video& v) {
    Palette pal{};
    const Adapter a = v.adapter();
    for (int i = 0; i < 16; ++i) {
        if (a == Adapter::Vga) {
            pal[size_t(i)] = FromDac(v.Dac(VgaDacIndex(v, v.Attr(uint8_t(i)))));
        } else if (a == Adapter::Ega) {
            pal[size_t(i)] = FromEgaValue(v.Attr(uint8_t(i)), v.Mode().scanLines == 200);
        } else if (a == Adapter::Mcga) {
            pal[size_t(i)] = FromDac(v.Dac(i & v.DacMask()));
        } else {
            pal[size_t(i)] = CgaRgb(i);
        }
    }
    return pal;
}

Frame Blank(int width, int height) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), 0);
    return f;
}

uint8_t VideoByte(const machine::Memory& mem, const DisplayMode& m, uint32_t offset) {
    return mem.Raw()[m.base + (offset & (m.size - 1))];
}

// ---- text ----

struct CellLook {
    uint32_t fg = 0, bg = 0;
    bool underline = false;
};

CellLook MonoLook(uint8_t attr, bool blinkEnabled, bool blinkOn) {
    constexpr uint32_t kNormal = 0xAAAAAA, kBright = 0xFFFFFF;
    CellLook look;
    const uint8_t fg = attr & 7, bg = (attr >> 4) & 7;
    const bool bright = (attr & 8) != 0;
    if (bg == 7 && fg == 0) {
        look.fg = 0;
        look.bg = (!blinkEnabled && (attr & 0x80)) ? kBright : kNormal;
    } else if (fg != 0 || bg != 0) {
        look.fg = bright ? kBright : kNormal;
        look.underline = fg == 1 && bg == 0;
    }
    if (blinkEnabled && (attr & 0x80) && !blinkOn) look.fg = look.bg;
    return look;
}

CellLook ColourLook(uint8_t attr, const Palette& pal, bool blinkEnabled, bool blinkOn) {
    CellLook look;
    look.fg = pal[attr & 0x0F];
    look.bg = pal[blinkEnabled ? ((attr >> 4) & 7) : (attr >> 4)];
    if (blinkEnabled && (attr & 0x80) && !blinkOn) look.fg = look.bg;
    return look;
}

bool BlinkEnabled(const Video& v) {
    if (IsEgaClass(v.adapter())) return (v.Attr(kAttrMode) & 0x08) != 0;
    return (v.CgaMode() & kCgaBlink) != 0;
}

bool LineGraphics(const Video& v) {
    if (IsEgaClass(v.adapter())) return (v.Attr(kAttrMode) & 0x04) != 0;
    return true;
}


struct TextGeometry {
    int columns, rows, charHeight, cellWidth;
};

// One character cell: its glyph's dots in the foreground, the rest in the background; the
// ninth dot of a 9-dot cell repeats the eighth for the line-drawing characters C0h-DFh.
void DrawCell(Frame& f, const TextGeometry& g, std::span<const uint8_t> font, int col, int row, uint8_t ch,
              const CellLook& look, bool lineGraphics, const CursorLines* cursor) {
    const int fontHeight = int(font.size() / 256);
    const bool ninth = g.cellWidth == 9 && lineGraphics && ch >= 0xC0 && ch <= 0xDF;
    const int underlineLine = g.charHeight == 14 ? 12 : 13;
    const uint8_t* glyph = font.data() + size_t(ch) * size_t(fontHeight);
    for (int line = 0; line < g.charHeight; ++line) {
        uint32_t* out = f.pixels.data() + size_t(row * g.charHeight + line) * size_t(f.width) + size_t(col * g.cellWidth);
        if (cursor != nullptr && cursor->Covers(line)) {
            std::fill(out, out + g.cellWidth, look.fg);
            continue;
        }
        const bool underline = look.underline && line == underlineLine;
        const uint8_t bits = underline ? 0xFF : line < fontHeight ? glyph[line] : 0;
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) != 0 ? look.fg : look.bg;
        if (g.cellWidth == 9) out[8] = (underline || (ninth && (bits & 1) != 0)) ? look.fg : look.bg;
    }
}

// The cell the text pointer covers, as the driver's masks make it.
bool PointerCell(const PointerView* p, const TextGeometry& g, int& col, int& row) {
    if (p == nullptr || !p->shown || !p->textMode) return false;
    col = p->x / std::max(1, 640 / g.columns);
    row = p->y / 8;
    return col >= 0 && col < g.columns && row >= 0 && row < g.rows;
}

Frame RenderText(const Video& v, const machine::Memory& mem, const RenderOptions& opt, const PointerView* pointer) {
    const DisplayMode& m = v.Mode();
    TextGeometry g{m.columns, 0, std::max(1, v.CharHeight()), m.cellWidth};
    g.rows = m.scanLines / g.charHeight;
    Frame f = Blank(g.columns * g.cellWidth, m.scanLines);
    if (!v.PaletteEnabled() || (!IsEgaClass(v.adapter()) && (v.CgaMode() & kCgaEnable) == 0)) return f;
    const Palette pal = PaletteOf(v);
    const bool blink = BlinkEnabled(v), lineGraphics = LineGraphics(v);
    const CursorLines shape = CursorShown(v);
    const auto font = RomFont(g.charHeight);
    const int cursorCell = int(v.CursorAddress()) - int(v.StartAddress());
    int pCol = -1, pRow = -1;
    const bool pointerOn = PointerCell(pointer, g, pCol, pRow);
    for (int row = 0; row < g.rows; ++row) {
        for (int col = 0; col < g.columns; ++col) {
            const int index = row * g.columns + col;
            const uint32_t at = (uint32_t(v.StartAddress()) + uint32_t(index)) * 2;
            uint8_t ch = VideoByte(mem, m, at), attr = VideoByte(mem, m, at + 1);
            if (pointerOn && col == pCol && row == pRow) {
                const uint16_t cell = uint16_t(((ch | attr << 8) & pointer->textScreenMask) ^ pointer->textCursorMask);
                ch = uint8_t(cell);
                attr = uint8_t(cell >> 8);
            }
            const CellLook look = m.monochrome ? MonoLook(attr, blink, opt.blinkOn) : ColourLook(attr, pal, blink, opt.blinkOn);
            const bool cursorHere = opt.cursorOn && index == cursorCell;
            DrawCell(f, g, font, col, row, ch, look, lineGraphics, cursorHere ? &shape : nullptr);
        }
    }
    return f;
}

// ---- graphics ----

uint32_t CgaRowOffset(int y) { return uint32_t((y & 1) * 0x2000 + (y >> 1) * 80); }

// The four colours of the 320x200 mode: on a CGA from the colour register, on an EGA or VGA
// through the palette the BIOS set up to match.
std::array<uint32_t, 4> Cga4Colours(const Video& v, const Palette& pal) {
    if (IsEgaClass(v.adapter())) return {pal[0], pal[1], pal[2], pal[3]};
    const uint8_t c = v.CgaColour();
    const int bright = (c & 0x10) ? 8 : 0;
    std::array<int, 3> set = (c & 0x20) ? std::array<int, 3>{3, 5, 7} : std::array<int, 3>{2, 4, 6};
    if (v.CgaMode() & kCgaMonochrome) set = {3, 4, 7};
    return {pal[c & 0x0F], pal[size_t(set[0] + bright)], pal[size_t(set[1] + bright)], pal[size_t(set[2] + bright)]};
}

std::array<uint32_t, 2> Cga2Colours(const Video& v, const Palette& pal) {
    if (IsEgaClass(v.adapter())) return {pal[0], pal[1]};
    return {CgaRgb(0), pal[v.CgaColour() & 0x0F]};
}

Frame RenderCga(const Video& v, const machine::Memory& mem) {
    const DisplayMode& m = v.Mode();
    const bool twoColour = m.layout == Layout::Cga2;
    Frame f = Blank(twoColour ? 640 : 320, 200);
    if (!v.PaletteEnabled() || (!IsEgaClass(v.adapter()) && (v.CgaMode() & kCgaEnable) == 0)) return f;
    const Palette pal = PaletteOf(v);
    const auto four = Cga4Colours(v, pal);
    const auto two = Cga2Colours(v, pal);
    for (int y = 0; y < 200; ++y) {
        uint32_t* out = f.pixels.data() + size_t(y) * size_t(f.width);
        const uint32_t row = CgaRowOffset(y);
        for (int b = 0; b < 80; ++b) {
            const uint8_t byte = VideoByte(mem, m, row + uint32_t(b));
            if (twoColour) {
                for (int i = 0; i < 8; ++i) out[b * 8 + i] = two[(byte >> (7 - i)) & 1];
            } else {
                for (int i = 0; i < 4; ++i) out[b * 4 + i] = four[(byte >> (6 - 2 * i)) & 3];
            }
        }
    }
    return f;
}

// Each bit of a plane byte moved to the lowest bit of its own nibble, leftmost pixel highest.
constexpr std::array<uint32_t, 256> kSpread = [] {
    std::array<uint32_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        for (int i = 0; i < 8; ++i) t[size_t(v)] |= uint32_t((v >> (7 - i)) & 1) << (28 - 4 * i);
    }
    return t;
}();

Frame RenderPlanar(const Video& v) {
    const DisplayMode& m = v.Mode();
    Frame f = Blank(m.columns, m.scanLines);
    if (!v.PaletteEnabled()) return f;
    const Palette pal = PaletteOf(v);
    const uint8_t enable = v.Attr(kAttrPlaneEnable) & 0x0F;
    Palette shown{};
    for (size_t c = 0; c < 16; ++c) shown[c] = pal[c & enable];
    const uint32_t bytesPerRow = uint32_t(m.columns / 8);
    const uint8_t* planes[4] = {v.ega.Plane(0), v.ega.Plane(1), v.ega.Plane(2), v.ega.Plane(3)};
    for (int y = 0; y < m.scanLines; ++y) {
        uint32_t* out = f.pixels.data() + size_t(y) * size_t(f.width);
        const uint32_t row = v.StartAddress() + uint32_t(y) * bytesPerRow;
        for (uint32_t b = 0; b < bytesPerRow; ++b) {
            const uint32_t at = (row + b) & (kPlaneSize - 1);
            const uint32_t nibbles = kSpread[planes[0][at]] | kSpread[planes[1][at]] << 1 | kSpread[planes[2][at]] << 2 |
                                     kSpread[planes[3][at]] << 3;
            for (int i = 0; i < 8; ++i) out[b * 8 + uint32_t(i)] = shown[(nibbles >> (28 - 4 * i)) & 15];
        }
    }
    return f;
}

void DrawGraphicsPointer(Frame& f, const PointerView& p) {
    const int x0 = p.x * f.width / 640 - p.hotX, y0 = p.y - p.hotY;
    for (int row = 0; row < 16; ++row) {
        const int y = y0 + row;
        if (y < 0 || y >= f.height) continue;
        for (int col = 0; col < 16; ++col) {
            const int x = x0 + col;
            if (x < 0 || x >= f.width) continue;
            const uint16_t bit = uint16_t(0x8000 >> col);
            uint32_t& px = f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
            if ((p.screenMask[size_t(row)] & bit) == 0) px = 0;
            if ((p.cursorMask[size_t(row)] & bit) != 0) px ^= 0xFFFFFF;
        }
    }
}

}  // namespace

CursorLines CursorShown(const Video& v) {
    const int charHeight = std::max(1, v.CharHeight());
    const uint8_t startReg = v.Crtc(kCrtcCursorStart), endReg = v.Crtc(kCrtcCursorEnd);
    CursorLines c;
    c.start = startReg & 0x1F;
    c.end = endReg & 0x1F;
    const Adapter a = v.adapter();
    if (IsEgaClass(a) || a == Adapter::Mcga) {
        if ((startReg & 0x20) != 0 || c.start > c.end || c.start >= charHeight) return c;
        if (a == Adapter::Ega) {
            if (c.end == c.start) return c;
            --c.end;  // the EGA stops the cursor one line before its end register
        }
    } else if ((startReg & 0x60) == 0x20 || c.start >= charHeight) {
        return c;
    }
    c.visible = true;
    if (c.start <= c.end) c.end = std::min(c.end, charHeight - 1);
    return c;
}

RenderOptions BlinkPhaseAt(uint64_t pitClocks) {
    constexpr uint64_t kFrame = machine::kPitHz / 60;
    const uint64_t frame = pitClocks / kFrame;
    return RenderOptions{(frame / 8) % 2 == 0, (frame / 16) % 2 == 0};
}

Frame RenderFrame(const Video& video, const machine::Memory& mem, const RenderOptions& options,
                  const PointerView* pointer) {
    Frame f;
    switch (video.Mode().layout) {
    case Layout::Text: return RenderText(video, mem, options, pointer);
    case Layout::Cga4:
    case Layout::Cga2: f = RenderCga(video, mem); break;
    case Layout::Planar: f = RenderPlanar(video); break;
    }
    if (pointer != nullptr && pointer->shown && !pointer->textMode) DrawGraphicsPointer(f, *pointer);
    return f;
}

}  // namespace devices
