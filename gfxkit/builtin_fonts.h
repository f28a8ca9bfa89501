// gfxkit/builtin_fonts.h: the five fonts built into the programs, in the font format.
#pragma once

#include <cstdint>
#include <span>

namespace gfxkit {

enum class BuiltinFont {
    TextBox,     // "text box font": 32-127, 9 rows
    IconTwo,     // "ICON FONT TWO": 32-127, 5 rows
    System8x8,   // all 256 characters, 8x8
    Euro3,       // "euro3": 32-128, 14 rows, up to 30 pixels wide
    Widget,      // "Widgit set for shell": the widgets' arrows and symbols, "A" to "_"
};

// The font's bytes as stored: signature field, name field, FontRecord, widths, bitmaps.
std::span<const uint8_t> BuiltinFontData(BuiltinFont font);

}  // namespace gfxkit
