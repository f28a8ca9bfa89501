// tools/font_art.h: glyph art (content/fonts/*.font) read and built into the toolkit's font format.
//
// A .font file has header lines "name:", "first:", "last:", "rows:", "bytesPerRow:", each once and
// all before the first glyph, then for each character "glyph CODE width W" (anything after W is a
// label) and its rows of '#' (ink) and '.' (paper), leftmost pixel first. "# " opens a comment line.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

struct FontArt {
    std::string name;
    int first = -1, last = -1, rows = 0, bytesPerRow = 0;
    std::map<int, int> widths;
    std::map<int, std::vector<std::string>> glyphs;
};

// "FILE:LINE: what is wrong" for art that cannot be built as it is written.
struct FontArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the art; file names it in the messages.
FontArt ParseFontArt(std::istream& in, const std::string& file);

// The font format: signature field, name field, FontRecord, width table, glyph bitmaps.
std::vector<uint8_t> BuildFont(const FontArt& art);

// BuildFont, read back with the toolkit's own font reader: throws FontArtError unless the reader
// accepts it and finds the art's name, metrics, widths and glyphs in it.
std::vector<uint8_t> BuildCheckedFont(const FontArt& art, const std::string& file);

}  // namespace tools
