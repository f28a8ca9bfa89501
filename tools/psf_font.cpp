// tools/psf_font.cpp: the PSF 1 and PSF 2 readers.
#include "tools/psf_font.h"

namespace tools {

namespace {

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

bool ParsePsf1(const std::vector<uint8_t>& d, PsfFont& font) {
    if (d.size() < 4) return false;
    const int count = (d[2] & 1) ? 512 : 256;
    font.height = d[3];
    font.width = 8;
    font.bytesPerGlyph = font.height;
    const size_t tableAt = 4 + size_t(count) * size_t(font.height);
    if (d.size() < tableAt) return false;
    font.glyphs.assign(d.begin() + 4, d.begin() + long(tableAt));
    int glyph = 0;
    bool inSequence = false;
    for (size_t at = tableAt; at + 1 < d.size() && glyph < count; at += 2) {
        const uint16_t v = uint16_t(d[at] | d[at + 1] << 8);
        if (v == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (v == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            font.byUnicode.emplace(v, glyph);
        }
    }
    return true;
}

bool ParsePsf2(const std::vector<uint8_t>& d, PsfFont& font) {
    if (d.size() < 32) return false;
    const uint32_t headerSize = Le32(d, 8), count = Le32(d, 16), bytes = Le32(d, 20);
    const uint32_t height = Le32(d, 24), width = Le32(d, 28);
    // Every glyph must be its height of one-byte rows: the sets are built row by row from it.
    if (width != 8 || height == 0 || height > 32 || bytes != height || headerSize < 32) return false;
    font.height = int(height);
    font.width = int(width);
    font.bytesPerGlyph = int(bytes);
    const uint64_t tableAt = uint64_t(headerSize) + uint64_t(count) * bytes;
    if (d.size() < tableAt) return false;
    font.glyphs.assign(d.begin() + headerSize, d.begin() + long(tableAt));
    uint32_t glyph = 0;
    size_t at = tableAt;
    while (at < d.size() && glyph < count) {
        const uint8_t b = d[at];
        if (b == 0xFF) {
            ++glyph;
            ++at;
        } else if (b == 0xFE) {
            while (at < d.size() && d[at] != 0xFF) ++at;
        } else {
            const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (at + size_t(len) > d.size()) break;
            char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            for (int i = 1; i < len; ++i) c = (c << 6) | (d[at + size_t(i)] & 0x3F);
            font.byUnicode.emplace(c, int(glyph));
            at += size_t(len);
        }
    }
    return true;
}

}  // namespace

std::optional<PsfFont> ParsePsf(const std::vector<uint8_t>& d) {
    PsfFont font;
    const bool ok = (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04) ? ParsePsf1(d, font)
                    : (d.size() >= 4 && Le32(d, 0) == 0x864AB572) ? ParsePsf2(d, font)
                                                                    : false;
    if (!ok) return std::nullopt;
    return font;
}

}  // namespace tools
