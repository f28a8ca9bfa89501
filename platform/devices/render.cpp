// platform/devices/render.cpp: the monitor's picture from video memory and the adapter's registers.
#include "platform/devices/render.h"

#include <algorithm>
#include <cstring>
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

uint8_t VideoByte(const machine::Memory& mem, uint32_t base, uint32_t size, uint32_t offset) {
    return mem.Raw()[base + (offset & (size - 1))];
}

// The CGA registers blank the picture as the attribute controller's address bit 5 does.
bool VideoEnabled(const Video& v) {
    return v.PaletteEnabled() && (IsEgaClass(v.adapter()) || (v.CgaMode() & kCgaEnable) != 0);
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

// What a cell shows, in one word: its character and attribute (the text pointer's masks
// applied), whether the cursor lights it, and whether its blinking character is in its lit half.
constexpr uint32_t kCursorHere = 1u << 16, kBlinkLit = 1u << 17;
constexpr uint32_t kNoCell = ~0u;

uint32_t CellKey(uint8_t ch, uint8_t attr, bool cursorHere, bool blinkLit) {
    return uint32_t(ch) | uint32_t(attr) << 8 | (cursorHere ? kCursorHere : 0) | (blinkLit ? kBlinkLit : 0);
}

// For each glyph row byte, a mask of all ones for each of its eight dots that is set, leftmost first.
constexpr auto kDotMasks = [] {
    std::array<std::array<uint32_t, 8>, 256> t{};
    for (size_t v = 0; v < 256; ++v) {
        for (size_t dot = 0; dot < 8; ++dot) t[v][dot] = ((v >> (7 - dot)) & 1) != 0 ? ~0u : 0u;
    }
    return t;
}();

// One character cell: its glyph's dots in the foreground, the rest in the background; the
// ninth dot of a 9-dot cell repeats the eighth for the line-drawing characters C0h-DFh.
void DrawCell(Frame& f, const PictureSetup& s, std::span<const uint8_t> font, int col, int row, uint32_t key) {
    const uint8_t ch = uint8_t(key), attr = uint8_t(key >> 8);
    const bool blinkLit = (key & kBlinkLit) != 0;
    const CellLook look = s.monochrome ? MonoLook(attr, s.blink, blinkLit) : ColourLook(attr, s.colours, s.blink, blinkLit);
    const int fontHeight = int(font.size() / 256);
    const bool ninth = s.cellWidth == 9 && s.lineGraphics && ch >= 0xC0 && ch <= 0xDF;
    const int underlineLine = s.charHeight == 14 ? 12 : 13;
    const uint8_t* glyph = font.data() + size_t(ch) * size_t(fontHeight);
    const bool cursor = (key & kCursorHere) != 0;
    for (int line = 0; line < s.charHeight; ++line) {
        uint32_t* out = f.pixels.data() + size_t(row * s.charHeight + line) * size_t(f.width) + size_t(col * s.cellWidth);
        if (cursor && s.cursor.Covers(line)) {
            std::fill(out, out + s.cellWidth, look.fg);
            continue;
        }
        const bool underline = look.underline && line == underlineLine;
        const uint8_t bits = underline ? 0xFF : line < fontHeight ? glyph[line] : 0;
        const uint32_t diff = look.fg ^ look.bg;
        const std::array<uint32_t, 8>& mask = kDotMasks[bits];
        for (int dot = 0; dot < 8; ++dot) out[dot] = look.bg ^ (diff & mask[size_t(dot)]);
        if (s.cellWidth == 9) out[8] = (underline || (ninth && (bits & 1) != 0)) ? look.fg : look.bg;
    }
}

// The cell the text pointer covers, as the driver's masks make it.
bool PointerCell(const PointerView* p, const PictureSetup& s, int& col, int& row) {
    if (p == nullptr || !p->shown || !p->textMode) return false;
    col = p->x / std::max(1, 640 / s.columns);
    row = p->y / 8;
    return col >= 0 && col < s.columns && row >= 0 && row < s.rows;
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

// Each bit of a plane byte moved to the lowest bit of its own nibble, leftmost pixel highest.
constexpr std::array<uint32_t, 256> kSpread = [] {
    std::array<uint32_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        for (int i = 0; i < 8; ++i) t[size_t(v)] |= uint32_t((v >> (7 - i)) & 1) << (28 - 4 * i);
    }
    return t;
}();

// One row of a graphics picture from its source bytes: 80 bytes of CGA memory, or the row's
// bytes of the four planes one after another.
void DrawRow(Frame& f, const PictureSetup& s, const uint8_t* bytes, int y) {
    uint32_t* out = f.pixels.data() + size_t(y) * size_t(f.width);
    if (!s.shown) {
        std::fill(out, out + f.width, 0u);
        return;
    }
    if (s.layout == Layout::Cga2) {
        for (int b = 0; b < 80; ++b) {
            for (int i = 0; i < 8; ++i) out[b * 8 + i] = s.colours[(bytes[b] >> (7 - i)) & 1];
        }
    } else if (s.layout == Layout::Cga4) {
        for (int b = 0; b < 80; ++b) {
            for (int i = 0; i < 4; ++i) out[b * 4 + i] = s.colours[(bytes[b] >> (6 - 2 * i)) & 3];
        }
    } else {
        const int n = s.rowBytes / 4;
        for (int b = 0; b < n; ++b) {
            const uint32_t nibbles = kSpread[bytes[b]] | kSpread[bytes[n + b]] << 1 | kSpread[bytes[2 * n + b]] << 2 |
                                     kSpread[bytes[3 * n + b]] << 3;
            for (int i = 0; i < 8; ++i) out[b * 8 + i] = s.colours[(nibbles >> (28 - 4 * i)) & 15];
        }
    }
}

// The rows the graphics pointer covers, [first, last).
void PointerRows(const Frame& f, const PointerView& p, int& first, int& last) {
    first = std::clamp(p.y - p.hotY, 0, f.height);
    last = std::clamp(p.y - p.hotY + 16, 0, f.height);
}

// The pointer's part on row y: screen mask AND, cursor mask XOR, over the pixels as drawn.
void DrawPointerRow(Frame& f, const PointerView& p, int y) {
    const int x0 = p.x * f.width / 640 - p.hotX, row = y - (p.y - p.hotY);
    if (row < 0 || row >= 16 || y < 0 || y >= f.height) return;
    uint32_t* line = f.pixels.data() + size_t(y) * size_t(f.width);
    for (int col = 0; col < 16; ++col) {
        const int x = x0 + col;
        if (x < 0 || x >= f.width) continue;
        const uint16_t bit = uint16_t(0x8000 >> col);
        if ((p.screenMask[size_t(row)] & bit) == 0) line[x] = 0;
        if ((p.cursorMask[size_t(row)] & bit) != 0) line[x] ^= 0xFFFFFF;
    }
}

PictureSetup SetupOf(const Video& v) {
    const DisplayMode& m = v.Mode();
    PictureSetup s;
    s.layout = m.layout;
    s.base = m.base;
    s.size = m.size;
    s.shown = VideoEnabled(v);
    if (m.layout == Layout::Text) {
        s.columns = m.columns;
        s.charHeight = std::max(1, v.CharHeight());
        s.cellWidth = m.cellWidth;
        s.rows = m.scanLines / s.charHeight;
        s.width = s.columns * s.cellWidth;
        s.height = m.scanLines;
        s.start = v.StartAddress();
        if (!s.shown) return s;
        s.colours = PaletteOf(v);
        s.monochrome = m.monochrome;
        s.blink = BlinkEnabled(v);
        s.lineGraphics = LineGraphics(v);
        s.cursor = CursorShown(v);
        return s;
    }
    if (m.layout == Layout::Planar) {
        s.shown = v.PaletteEnabled();
        s.width = m.columns;
        s.height = m.scanLines;
        s.rowBytes = 4 * (m.columns / 8);
        s.start = v.StartAddress();
        if (!s.shown) return s;
        const Palette pal = PaletteOf(v);
        const uint8_t enable = v.Attr(kAttrPlaneEnable) & 0x0F;
        for (size_t c = 0; c < 16; ++c) s.colours[c] = pal[c & enable];
        return s;
    }
    s.width = m.layout == Layout::Cga2 ? 640 : 320;
    s.height = 200;
    s.rowBytes = 80;
    if (!s.shown) return s;
    const Palette pal = PaletteOf(v);
    if (m.layout == Layout::Cga2) {
        const auto two = Cga2Colours(v, pal);
        std::copy(two.begin(), two.end(), s.colours.begin());
    } else {
        const auto four = Cga4Colours(v, pal);
        std::copy(four.begin(), four.end(), s.colours.begin());
    }
    return s;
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
    FrameRenderer renderer;
    std::vector<FrameBox> changed;
    renderer.Render(video, mem, options, pointer, changed);
    return renderer.TakeFrame();
}

const Frame& FrameRenderer::Render(const Video& video, const machine::Memory& mem, const RenderOptions& options,
                                   const PointerView* pointer, std::vector<FrameBox>& changed) {
    changed.clear();
    const PictureSetup setup = SetupOf(video);
    if (!drawn_ || setup != setup_ || frame_.width != setup.width || frame_.height != setup.height) {
        // The frame's memory is kept: a new allocation of its size costs more in page faults than
        // the drawing.
        frame_.width = setup.width;
        frame_.height = setup.height;
        frame_.pixels.assign(size_t(setup.width) * size_t(setup.height), 0);
        setup_ = setup;
        drawn_ = false;
        cells_.clear();
        rows_.clear();
        pointerDrawn_ = false;
    }
    if (setup_.layout == Layout::Text) {
        RenderCells(video, mem, options, pointer, changed);
    } else {
        RenderRows(video, mem, pointer, changed);
    }
    if (!drawn_) changed.assign(1, FrameBox{0, 0, frame_.width, frame_.height});
    drawn_ = true;
    return frame_;
}

void FrameRenderer::RenderCells(const Video& video, const machine::Memory& mem, const RenderOptions& options,
                                const PointerView* pointer, std::vector<FrameBox>& changed) {
    const PictureSetup& s = setup_;
    if (!s.shown) return;
    const auto font = RomFont(s.charHeight);
    const int cursorCell = int(video.CursorAddress()) - int(s.start);
    int pCol = -1, pRow = -1;
    const bool pointerOn = PointerCell(pointer, s, pCol, pRow);
    cells_.resize(size_t(s.rows) * size_t(s.columns), kNoCell);
    for (int row = 0; row < s.rows; ++row) {
        int first = -1, last = -1;
        for (int col = 0; col < s.columns; ++col) {
            const int index = row * s.columns + col;
            const uint32_t at = (s.start + uint32_t(index)) * 2;
            uint8_t ch = VideoByte(mem, s.base, s.size, at), attr = VideoByte(mem, s.base, s.size, at + 1);
            if (pointerOn && col == pCol && row == pRow) {
                const uint16_t cell = uint16_t(((ch | attr << 8) & pointer->textScreenMask) ^ pointer->textCursorMask);
                ch = uint8_t(cell);
                attr = uint8_t(cell >> 8);
            }
            const bool cursorHere = options.cursorOn && s.cursor.visible && index == cursorCell;
            const bool blinkLit = s.blink && (attr & 0x80) != 0 && options.blinkOn;
            const uint32_t key = CellKey(ch, attr, cursorHere, blinkLit);
            if (cells_[size_t(index)] == key) continue;
            cells_[size_t(index)] = key;
            DrawCell(frame_, s, font, col, row, key);
            if (first < 0) first = col;
            last = col;
        }
        if (first >= 0 && drawn_) {
            changed.push_back({first * s.cellWidth, row * s.charHeight, (last - first + 1) * s.cellWidth, s.charHeight});
        }
    }
}

void FrameRenderer::GatherRow(const Video& video, const machine::Memory& mem, int y, uint8_t* out) const {
    const PictureSetup& s = setup_;
    if (s.layout != Layout::Planar) {
        const uint32_t row = CgaRowOffset(y);
        if (row + 80 <= s.size) {
            std::memcpy(out, mem.Raw() + s.base + row, 80);
            return;
        }
        for (int b = 0; b < 80; ++b) out[b] = VideoByte(mem, s.base, s.size, row + uint32_t(b));
        return;
    }
    const uint32_t n = uint32_t(s.rowBytes / 4), row = s.start + uint32_t(y) * n;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = video.ega.Plane(p);
        uint8_t* to = out + size_t(p) * n;
        if (((row + n - 1) & (kPlaneSize - 1)) >= (row & (kPlaneSize - 1))) {
            std::memcpy(to, plane + (row & (kPlaneSize - 1)), n);
            continue;
        }
        for (uint32_t b = 0; b < n; ++b) to[b] = plane[(row + b) & (kPlaneSize - 1)];
    }
}

void FrameRenderer::RenderRows(const Video& video, const machine::Memory& mem, const PointerView* pointer,
                               std::vector<FrameBox>& changed) {
    const PictureSetup& s = setup_;
    const size_t n = size_t(s.rowBytes);
    rows_.resize(n * size_t(s.height));
    row_.resize(n);
    const bool drawPointer = pointer != nullptr && pointer->shown && !pointer->textMode;
    const bool pointerMoved = drawPointer != pointerDrawn_ || (drawPointer && *pointer != pointer_);
    int oldFirst = 0, oldLast = 0, newFirst = 0, newLast = 0;
    if (pointerMoved && pointerDrawn_) PointerRows(frame_, pointer_, oldFirst, oldLast);
    if (drawPointer) PointerRows(frame_, *pointer, newFirst, newLast);
    for (int y = 0; y < s.height; ++y) {
        uint8_t* kept = rows_.data() + size_t(y) * n;
        bool dirty = !drawn_;
        if (s.shown) {
            GatherRow(video, mem, y, row_.data());
            if (std::memcmp(kept, row_.data(), n) != 0) {
                std::memcpy(kept, row_.data(), n);
                dirty = true;
            }
        }
        const bool underPointer = y >= newFirst && y < newLast;
        dirty = dirty || (pointerMoved && (underPointer || (y >= oldFirst && y < oldLast)));
        if (!dirty) continue;
        DrawRow(frame_, s, kept, y);
        if (drawPointer && underPointer) DrawPointerRow(frame_, *pointer, y);
        if (!drawn_) continue;
        if (!changed.empty() && changed.back().y + changed.back().height == y) {
            ++changed.back().height;
        } else {
            changed.push_back({0, y, s.width, 1});
        }
    }
    pointerDrawn_ = drawPointer;
    if (drawPointer) pointer_ = *pointer;
}

}  // namespace devices
