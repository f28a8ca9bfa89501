// jacket/select.cpp: the Select screen: pages of 90 names on which entries are marked for the
// jacket and the list sorted, and Clear, which empties the list.
#include "jacket/filelist.h"
#include "jacket/guide.h"
#include "jacket/keys.h"
#include "jacket/shell.h"
#include "platform/runtime/heap.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Shows the entry list page by page, lets the user mark and sort entries, and empties the list on
// request. ListSelect highlights the cursor's cell and passes each key to SelectKey, which changes
// the shared ListState; the next round draws the result. Entries are numbered from 1 throughout.
// The list's selectedCount is kept in step with the marks by hand, so code that changes a mark
// must change the count too.
constexpr uint8_t kCellWidth = 14;
constexpr uint8_t kHintRow = 23;

// Rounds up: with 90 entries to a page, entry 90 is on page 1 and entry 91 on page 2.
uint8_t PageOf(uint16_t k) { return uint8_t((k + kPageEntries - 1) / kPageEntries); }

// Five cells to a row, filled from left to right. Entry 97 is d = 7 on page 2, which gives row 5 +
// 6 / 5 = 6 and column 4 + 15 * 1 = 19.
void CellPlace(uint16_t k, uint8_t& row, uint8_t& col) {
    const int d = k - kPageEntries * (PageOf(k) - 1);
    row = uint8_t(5 + (d - 1) / 5);
    col = uint8_t(4 + 15 * ((d - 1) % 5));
}

uint8_t CellColour(Machine& pc, uint16_t k, bool highlighted) {
    const ShellPalette& pal = Palette(pc);
    const bool on = ListEntrySelected(pc, k);
    if (highlighted) return on ? pal.cursorSelected : pal.cursorDeselected;
    return on ? pal.selected : pal.deselected;
}

void SetAll(Machine& pc, int mode) {   // 0 none, 1 all, 2 inverted
    ListState& list = List(pc);
    for (uint16_t k = 1; k <= list.count; ++k) ListSetSelected(pc, k, mode == 2 ? !ListEntrySelected(pc, k) : mode == 1);
    // Worked out, not recounted: 12 marked of 40 become 28 when inverted. That holds only while
    // selectedCount was right before.
    list.selectedCount = mode == 2 ? uint16_t(list.count - list.selectedCount) : mode == 1 ? list.count : 0;
    ShellDrawStatus(pc);
    ListDrawPage(pc, list.shownPage, true);
}

// Reads a table element as two words, low byte first: bytes 34 12 00 20 (hex) give 0x1234 and
// 0x2000.
machine::FarPtr PointerAt(std::span<const uint8_t> e) {
    return machine::FarPtr{uint16_t(e[0] | e[1] << 8), uint16_t(e[2] | e[3] << 8)};
}
// QSort passes raw table elements, while ListCompareName wants pointers to the entries; this and
// CompareExts convert between them.
int CompareNames(Machine& pc, std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return ListCompareName(pc, PointerAt(a), PointerAt(b));
}
int CompareExts(Machine& pc, std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return ListCompareExt(pc, PointerAt(a), PointerAt(b));
}

// The entry table's pointers are sorted; the entries stay where they are on the heap.
void Sort(Machine& pc, QSortCompare compare) {
    ListState& list = List(pc);
    // Skips the first 4-byte slot because entries count from 1. The cursor keeps its number, so it
    // may stand on another name after the sort.
    QSort(pc, std::span(list.table).subspan(4), list.count, 4, compare);
    ListDrawPage(pc, list.shownPage, true);
}

// The cursor after a moving key; the same cursor when the key does not move it.
int16_t Moved(uint8_t scan, int cursor, int count) {
    // The place within the page, from 1; the last cell of a page gives 0.
    const int r = cursor % kPageEntries;
    switch (scan) {
    case kScanRight: return int16_t(cursor >= count ? 1 : cursor + 1);
    case kScanLeft: return int16_t(cursor <= 1 ? count : cursor - 1);
    // With 12 entries, Down from 8 would reach 13 and goes to 1 instead.
    case kScanDown: return int16_t(cursor + 5 <= count ? cursor + 5 : 1);
    case kScanUp: return int16_t(cursor - 5 >= 1 ? cursor - 5 : count);
    case kScanPgDn:
        // Stops at the last entry: from 50 of 100, PgDn goes to 100, not 140.
        if (cursor < count && count > kPageEntries) return int16_t(std::min(cursor + kPageEntries, count));
        return int16_t(cursor);
    case kScanPgUp: return int16_t(cursor > kPageEntries ? cursor - kPageEntries : cursor);
    case kScanHome:
        if (cursor <= 1) return int16_t(cursor);
        // From 95, r is 5 and Home goes to 91, the start of the page; from there r is 1 and Home
        // goes to entry 1.
        return int16_t(r == 0 || r == 1 ? 1 : cursor - (r - 1));
    case kScanEnd:
        if (cursor >= count) return int16_t(cursor);
        if (r == 0) return int16_t(count);
        // From 95 of 200, r is 5 and End goes to 95 + 85 = 180, the last cell of page 2.
        return int16_t(cursor + kPageEntries < count ? cursor + (kPageEntries - r) : count);
    default: return int16_t(cursor);
    }
}

// One key of the Select loop; false when it leaves.
bool SelectKey(Machine& pc, uint8_t scan) {
    ListState& list = List(pc);
    const uint16_t k = uint16_t(list.cursor);
    switch (scan) {
    case kScanEsc: case kScanEnter: return false;
    case kScanF1: GuideView(pc, kGuideSelect); break;
    case kScanSpace:
        ListSetSelected(pc, k, !ListEntrySelected(pc, k));
        // The mark is read back after the change, so the count follows its new state.
        list.selectedCount = uint16_t(list.selectedCount + (ListEntrySelected(pc, k) ? 1 : -1));
        ShellDrawStatus(pc);
        break;
    case kScanF2: SetAll(pc, 2); break;
    case kScanF3: SetAll(pc, 1); break;
    case kScanF4: SetAll(pc, 0); break;
    case kScanF6: Sort(pc, CompareNames); break;
    case kScanF7: Sort(pc, CompareExts); break;
    default: {
        const int16_t to = Moved(scan, list.cursor, list.count);
        if (to != list.cursor) {
            // The old cell loses its highlight while its page is still shown; ListSelect's loop
            // then draws the new one, turning the page if needed.
            ListDrawCell(pc, k, false);
            list.cursor = to;
        }
    }
    }
    return true;
}

}  // namespace

void ListDrawPage(Machine& pc, uint8_t page, bool withHints) {
    const ListState& list = List(pc);
    textkit::VidFillRect(pc, 4, 1, 20, 80, 0x07, ' ');
    textkit::VidBox(pc, 4, 1, 20, 80, 0x07, 0x07, textkit::kSingleFrame);
    // A page past the last leaves just the empty frame.
    if (page > list.pageCount) return;
    const uint16_t first = uint16_t(kPageEntries * (page - 1) + 1);
    for (uint16_t k = first; k <= list.count && k < first + kPageEntries; ++k) {
        uint8_t row = 0, col = 0;
        CellPlace(k, row, col);
        textkit::VidWriteStr(pc, row, col, CellColour(pc, k, false), textkit::StrFitBlank(" " + ListEntryName(pc, k), kCellWidth));
    }
    if (!withHints) return;
    // On page 1, first is 1, so a count of 90 gives no further page and 91 does.
    const bool more = list.count >= first + kPageEntries;
    if (more && page > 1) textkit::VidWriteStr(pc, kHintRow, 70, 0x07, "PgUp PgDn");
    else if (more) textkit::VidWriteStr(pc, kHintRow, 75, 0x07, "PgDn");
    else if (list.count > kPageEntries) textkit::VidWriteStr(pc, kHintRow, 75, 0x07, "PgUp");
}

void ListDrawCell(Machine& pc, uint16_t k, bool highlighted) {
    ListState& list = List(pc);
    // Moving to an entry on another page redraws the screen here, so callers never turn pages
    // themselves.
    if (PageOf(k) != list.shownPage) {
        list.shownPage = PageOf(k);
        ListDrawPage(pc, list.shownPage, true);
    }
    uint8_t row = 0, col = 0;
    CellPlace(k, row, col);
    textkit::VidFillAttr(pc, row, col, 1, kCellWidth, CellColour(pc, k, highlighted && k == uint16_t(list.cursor)));
    textkit::VidGotoRC(pc, row, col);
}

void ListSelect(Machine& pc) {
    ListState& list = List(pc);
    if (list.count == 0) {
        ShellMessageBox(pc, {" Sorry, But you can not select files without ", " having read in a directory.  ",
                             " Please go back and select \"ReadDir\". "},
                        kMsgBeepKey, kMessageColour);
        return;
    }
    ListDrawPage(pc, list.shownPage, true);
    HintBar(pc, kHintSelect);
    do {
        ListDrawCell(pc, uint16_t(list.cursor), true);
    } while (SelectKey(pc, KbdReadShared(pc)));
    ListDrawCell(pc, uint16_t(list.cursor), false);
    // Writes a piece of frame line over the PgUp and PgDn hints.
    textkit::VidWriteStr(pc, kHintRow, 70, 0x07, std::string(10, '\xC4'));
    HintBar(pc, kHintMenu);
}

void ListClear(Machine& pc) {
    ListState& list = List(pc);
    if (list.count == 0) {
        ShellMessageBox(pc, {"  NO Entries currently in memory  "}, kMsgAnyKey, kMessageColour);
        return;
    }
    ShellMessageBox(pc, {" CLEAR MEMORY : Are you sure? ", " All previous entries will be removed from memory. "},
                    kMsgYesNo, kMessageColour);
    if (Keys(pc).ch == 'Y') {
        // Has to run before count is set to 0, as the loop depends on it; each entry is released
        // with the size kEntryBytes.
        for (uint16_t k = 1; k <= list.count; ++k) rt::FreeMem(pc, ListEntryPtr(pc, k), kEntryBytes);
        textkit::VidFillRect(pc, 4, 1, 20, 80, 0x07, ' ');
        list.count = 0;
        list.selectedCount = 0;
        ShellDrawStatus(pc);
        ShellMessageBox(pc, {"     Memory cleared...     "}, kMsgAnyKey, kMessageColour);
    }
    // Reached after any answer, so the cursor goes back to the first entry even when the list is
    // kept.
    list.cursor = 1;
    list.memoryOk = true;
}

}  // namespace jacket
