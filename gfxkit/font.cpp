// gfxkit/font.cpp: built-in fonts, text width and drawing through the driver's glyph slot.
#include "gfxkit/font.h"

#include "gfxkit/gfx.h"

namespace gfxkit {

FontRecord FontBuiltin(BuiltinFont font) {
    FontRecord rec;
    FontParse(BuiltinFontData(font), rec);
    return rec;
}

FontPen& FontPenOf(machine::Machine& pc) { return pc.State<FontPen>(); }
void FontInit(machine::Machine& pc) { FontPenOf(pc) = FontPen{}; }

void Font::Init(const FontRecord& rec) {
    record = rec;
    spacing = kFontProportional;
    colour = 255;
    background = -1;
    align = kAlignLeft;
    vertical = 0;
}

uint16_t Font::Advance(uint8_t c) const {
    if (spacing == kFontFixed) return cellWidth;
    if (c < record.firstChar || c > record.lastChar || record.widths == nullptr) return 0;
    return record.widths[c - record.firstChar];
}

uint16_t Font::TextWidth(std::string_view s) const {
    if (spacing == kFontFixed) return uint16_t(cellWidth * s.size());
    uint16_t w = 0;
    for (char c : s) w = uint16_t(w + Advance(uint8_t(c)));
    return w;
}

void Font::Draw(machine::Machine& pc, std::string_view s) const {
    FontPen& pen = FontPenOf(pc);
    const uint16_t w = TextWidth(s), h = LineHeight();
    if (align == kAlignCentre) pen.penX = uint16_t(pen.penX - w / 2);
    if (align == kAlignRight) pen.penX = uint16_t(pen.penX - w);
    if (background != -1) GfxFillBox(pc, pen.penX, pen.penY, uint16_t(pen.penX + w + 1), uint16_t(pen.penY + h), background);
    const GfxState& g = Gfx(pc);
    if (g.planes == 4) GfxEgaWriteMode2(pc);
    const size_t glyphBytes = size_t(record.rows) * record.bytesPerRow;
    for (char ch : s) {
        const uint8_t c = uint8_t(ch);
        if (c < record.firstChar || c > record.lastChar || record.bitmaps == nullptr) continue;
        g.driverTable.glyph(pc, pen.penX, pen.penY, record.bytesPerRow, record.rows,
                            record.bitmaps + (c - record.firstChar) * glyphBytes, int16_t(colour & 0xFF));
        pen.penX = uint16_t(pen.penX + Advance(c));
    }
    if (g.planes == 4) GfxEgaWriteMode0(pc);
}

void Font::DrawAt(machine::Machine& pc, uint16_t x, uint16_t y, std::string_view s) const {
    FontPen& pen = FontPenOf(pc);
    pen = FontPen{x, y};
    Draw(pc, s);
    FontPenOf(pc) = FontPen{x, y};
}

GlyphState::GlyphState() {
    font.Init(FontBuiltin(BuiltinFont::Widget));
    font.align = kAlignCentre;
}

void GlyphInit(machine::Machine& pc) { pc.State<GlyphState>() = GlyphState{}; }

void GlyphSetColours(machine::Machine& pc, int16_t ink, int16_t paper) { pc.State<GlyphState>().font.SetColours(ink, paper); }

void GlyphDraw(machine::Machine& pc, uint16_t x, uint16_t y, uint8_t n) {
    const char s[1] = {char('A' + n)};
    pc.State<GlyphState>().font.DrawAt(pc, x, y, std::string_view(s, 1));
}

}  // namespace gfxkit
