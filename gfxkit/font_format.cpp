// gfxkit/font_format.cpp: the reader of the stored font format.
#include "gfxkit/font_format.h"

#include <cstring>

namespace gfxkit {

namespace {

constexpr char kSignature[] = "Tarnwick Font File";

bool SignatureOk(std::span<const uint8_t> data) {
    if (data.size() < kFontSignatureBytes || data[0] != 21) return false;
    return std::memcmp(&data[1], kSignature, 18) == 0 && data[19] == 0;
}

}  // namespace

bool FontParse(std::span<const uint8_t> data, FontRecord& record, std::string* name) {
    if (!SignatureOk(data) || data.size() < kFontSignatureBytes + 1) return false;
    const size_t nameLength = data[kFontSignatureBytes];
    const size_t recordAt = 49 + nameLength;
    if (data.size() < recordAt + kFontRecordBytes) return false;
    const uint8_t* r = &data[recordAt];
    FontRecord f;
    f.kind = r[0];
    f.glyphCount = uint16_t(r[1] | r[2] << 8);
    f.firstChar = r[3];
    f.lastChar = r[4];
    f.maxWidth = r[5];
    f.bytesPerRow = r[6];
    f.rows = r[7];
    if (f.lastChar < f.firstChar || f.glyphCount != f.lastChar - f.firstChar + 1) return false;
    const size_t widthsAt = recordAt + kFontRecordBytes, bitmapsAt = widthsAt + f.glyphCount;
    if (data.size() < bitmapsAt + size_t(f.glyphCount) * f.rows * f.bytesPerRow) return false;
    f.widths = &data[widthsAt];
    f.bitmaps = &data[bitmapsAt];
    record = f;
    if (name) name->assign(reinterpret_cast<const char*>(&data[kFontSignatureBytes + 1]), nameLength);
    return true;
}

}  // namespace gfxkit
