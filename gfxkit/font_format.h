// gfxkit/font_format.h: the maker's font format as stored, and its reader. The build's font
// tool reads every font it writes with this reader, so the programs get only fonts it accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace gfxkit {

// The 20-byte record of a stored font; the pointers address the font's own tables.
struct FontRecord {
    uint8_t kind = 0;
    uint16_t glyphCount = 0;
    uint8_t firstChar = 0, lastChar = 0;
    uint8_t maxWidth = 0;
    uint8_t bytesPerRow = 0;
    uint8_t rows = 0;
    const uint8_t* widths = nullptr;
    const uint8_t* reserved = nullptr;
    const uint8_t* bitmaps = nullptr;
};

constexpr size_t kFontSignatureBytes = 26;
constexpr size_t kFontRecordBytes = 20;

// Reads a stored font: checks the signature and that every table lies inside the data, and sets
// the record's pointers to the width table after the record and the bitmaps after that. False
// (and the record untouched) for anything else.
bool FontParse(std::span<const uint8_t> data, FontRecord& record, std::string* name = nullptr);

}  // namespace gfxkit
