// textkit/hottext.cpp: the two writers of marked-up text: without the marks, and with the parts
// between "~" pairs highlighted.
#include <algorithm>

#include "textkit/strings.h"
#include "textkit/video.h"

namespace textkit {

void TextWriteBare(machine::Machine& pc, uint8_t row, uint8_t col, std::string_view s) {
    VidWriteKeep(pc, row, col, StrStrip(s, kHotMark));
}

void TextWriteHot(machine::Machine& pc, uint8_t row, uint8_t col, uint8_t hiAttr, std::string_view s) {
    s = s.substr(0, std::min<size_t>(s.size(), 255));
    if (!s.empty() && s.front() == kCentreMark) s.remove_prefix(1);
    size_t p = 0, searchFrom = 0;
    for (;;) {
        const size_t f = s.find(kHotMark, searchFrom);
        if (f == std::string_view::npos) {
            VidWriteKeep(pc, row, col, s.substr(p));
            return;
        }
        VidWriteKeep(pc, row, col, s.substr(p, f - p));
        col = uint8_t(col + (f - p));
        size_t g = s.find(kHotMark, f + 1);
        if (g == std::string_view::npos) g = s.size();
        VidWriteStr(pc, row, col, hiAttr, s.substr(f + 1, g - f - 1));
        col = uint8_t(col + (g - f - 1));
        if (g >= s.size()) return;
        p = g + 1;
        // A "~" right after a closing one is an ordinary character.
        searchFrom = g + 2;
    }
}

}  // namespace textkit
