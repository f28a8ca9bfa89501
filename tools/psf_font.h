// tools/psf_font.h: Linux console fonts (PSF 1 and 2), read for the adapters' character sets.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tools {

// A font of 8-pixel-wide glyphs, height rows of one byte each.
struct PsfFont {
    int height = 0;
    int width = 0;
    std::vector<uint8_t> glyphs;        // bytesPerGlyph per glyph
    int bytesPerGlyph = 0;
    std::map<char32_t, int> byUnicode;  // first glyph listed for a character
};

// The font in d (already unpacked), or nothing when d is not a PSF font of 8-pixel glyphs whose
// table holds every glyph whole: a glyph size other than its height, a header shorter than
// its own fields or a table running past the data are refused.
std::optional<PsfFont> ParsePsf(const std::vector<uint8_t>& d);

}  // namespace tools
