// recdb/viewers.cpp: the scrolling viewers and the boxes that wait for one key.
#include "recdb/viewers.h"

#include <algorithm>
#include <optional>

#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/input.h"
#include "recdb/print.h"
#include "recdb/screens.h"

namespace recdb {

namespace {

using machine::Machine;

// Draws full-screen viewers and boxes over the current screen and holds each until a key ends it.
// Help and warranty set up their surroundings and then share DbViewScroll, which moves a byte
// offset through the cells of a text image. All but DbViewWarranty save the screen first and
// restore it at the end; what DbViewWarranty draws is still there when it returns.
constexpr uint8_t kKeyLineAttr = 0x1E, kBandAttr = 0x30, kClearAttr = 0x3F;
// One screen of 80 x 25 cells at two bytes each.
constexpr size_t kPageBytes = 4000;

// The new offset for a key; none when the key ends the viewer.
std::optional<long> ScrollOffset(uint16_t key, long offset, long row, long page, long size) {
    // The results are not limited here: Up at offset 0 gives a negative one, and DbViewScroll
    // clamps it.
    switch (CursorScan(key)) {
    case kScanHome: return 0;
    case kScanUp: return offset - row;
    case kScanPgUp: return offset - page;
    case kScanEnd: return size - page;
    case kScanDown: return offset + row;
    case kScanPgDn: return offset + page;
    default: return std::nullopt;
    }
}

}  // namespace

// The image's rows must be as wide as the window, since one row is taken as w * 2 bytes. The help
// window, 50 x 13, has rows of 100 bytes and pages of 1300.
void DbViewScroll(Machine& pc, std::span<const uint8_t> image, int left, int top, int right, int bottom, size_t size) {
    const long w = right - left + 1, h = bottom - top + 1;
    const long page = w * h * 2;
    const long total = long(std::min(size, image.size()));
    long offset = 0;
    for (;;) {
        ConPutText(pc, left, top, right, bottom, image.subspan(size_t(offset)));
        const uint16_t key = DbReadKey(pc);
        // Printing keeps the offset, so the same page is drawn again.
        if (key == kKeyF5) {
            DbPrintScreenText(pc, image, size, int(w));
            continue;
        }
        const std::optional<long> next = ScrollOffset(key, offset, w * 2, page, total);
        if (!next) return;
        // The inner max keeps the upper limit from going below 0 when the text is shorter than the
        // window, as std::clamp needs. With 4000 bytes and a page of 1300 the last offset is 2700.
        offset = std::clamp(*next, 0L, std::max(total - page, 0L));
    }
}

void DbViewHelp(Machine& pc) {
    DbSaveScreen(pc);
    // Saved after the screen and so restored before it.
    const ConView view = ConSaveView(pc);
    ConClearArea(pc, 1, 1, 80, 25, 0x00);
    DbPutScreen(pc, kHelpFrame);
    ConClearArea(pc, 12, 22, 69, 22, kKeyLineAttr);
    ConWrite(pc, " ESC Exit      PGUP, PGDN, UP, DN to Scroll      F5 Print");
    const ScreenImage& text = DbScreen(kHelpText);
    DbViewScroll(pc, text.cells, 16, 6, 65, 18, text.cells.size());
    ConRestoreView(pc, view);
    DbRestoreScreen(pc);
}

void DbViewWarranty(Machine& pc) {
    DbPutScreen(pc, kWarrantyFrame);
    ConFillRow(pc, 11, 1, 60, 0xDC, kBandAttr);
    // This area includes row 20, so the band and the key line must be drawn after it.
    ConClearArea(pc, 11, 20, 70, 23, kClearAttr);
    ConFillRow(pc, 11, 20, 60, 0xDF, kBandAttr);
    ConPutString(pc, 11, 21, " ESC Exit        PGUP, PGDN, UP, DN to Scroll      F5 Print ", kKeyLineAttr);
    const ScreenImage& text = DbScreen(kWarrantyText);
    DbViewScroll(pc, text.cells, 16, 4, 65, 17, text.cells.size());
}

void DbShowCommands(Machine& pc) {
    DbSaveScreen(pc);
    const auto pages = DbScreen(kCommandPages).cells;
    // Any key but Esc flips between page 0 and page 1, at bytes 0 and 4000, so the image must hold
    // 8000 bytes.
    for (size_t page = 0;; page ^= 1) {
        ConPutText(pc, 1, 1, 80, 25, pages.subspan(page * kPageBytes, kPageBytes));
        if (DbReadKey(pc) == kKeyEsc) break;
    }
    DbRestoreScreen(pc);
}

void DbShowAbout(Machine& pc) {
    DbSaveScreen(pc);
    DbPutScreen(pc, kAboutBox);
    DbReadKey(pc);
    DbRestoreScreen(pc);
}

int DbQuitPrompt(Machine& pc) {
    DbSaveScreen(pc);
    DbPutScreen(pc, kQuitBox);
    DbBeep(pc);
    DbReadKey(pc);
    DbRestoreScreen(pc);
    // The answer is taken from LastKey, not from the value DbReadKey returns. Any key other than Y
    // or y means no.
    const uint8_t ch = LastKey(pc).ch;
    return ch == 'Y' || ch == 'y' ? 1 : 0;
}

}  // namespace recdb
