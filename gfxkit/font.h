// gfxkit/font.h: bitmap fonts in the maker's font format, the Font object and its shared pen,
// and the widget glyphs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfxkit/builtin_fonts.h"
#include "gfxkit/font_format.h"
#include "platform/machine/machine.h"

namespace gfxkit {

// The font as a program gets it: the built-in font's record, its pointers set (a record of zeros
// when the built-in data were not a font, which the build does not let happen).
FontRecord FontBuiltin(BuiltinFont font);

// The pen that every Font draws at.
struct FontPen {
    uint16_t penX = 0, penY = 0;
};
FontPen& FontPenOf(machine::Machine& pc);
void FontInit(machine::Machine& pc);

constexpr uint8_t kFontProportional = 1, kFontFixed = 2;
constexpr uint8_t kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2;

class Font {
public:
    void Init(const FontRecord& rec);
    uint16_t TextWidth(std::string_view s) const;
    uint16_t LineHeight() const { return record.rows; }
    void Draw(machine::Machine& pc, std::string_view s) const;
    void DrawAt(machine::Machine& pc, uint16_t x, uint16_t y, std::string_view s) const;
    void SetColour(int16_t value) { colour = value; }
    void SetBackground(int16_t value) { background = value; }
    void SetAlign(uint8_t value) { align = value; }
    void SetColours(int16_t ink, int16_t paper) { colour = ink, background = paper; }
    int16_t GetColour() const { return colour; }
    int16_t GetBackground() const { return background; }
    uint8_t GetAlign() const { return align; }
    static void SetPenX(machine::Machine& pc, uint16_t value) { FontPenOf(pc).penX = value; }
    static void SetPenY(machine::Machine& pc, uint16_t value) { FontPenOf(pc).penY = value; }

    FontRecord record;
    uint8_t spacing = kFontProportional;
    uint8_t cellWidth = 0;
    int16_t colour = 255;
    int16_t background = -1;
    uint8_t align = kAlignLeft;
    uint8_t vertical = 0;

private:
    uint16_t Advance(uint8_t c) const;
};

// The widget glyph font: built at unit start-up on the widget font, centred.
struct GlyphState {
    GlyphState();
    Font font;
};
void GlyphInit(machine::Machine& pc);
void GlyphSetColours(machine::Machine& pc, int16_t ink, int16_t paper);
// Draws glyph n ("A" + n), centred on x.
void GlyphDraw(machine::Machine& pc, uint16_t x, uint16_t y, uint8_t n);

}  // namespace gfxkit
