// jacket/guide.cpp: the built-in guide: its lines loaded and its section markers indexed and
// removed at start-up, the viewer over the work area, and printing the open section.
#include "jacket/guide.h"

#include <algorithm>

#include "jacket/jacket.h"
#include "jacket/keys.h"
#include "jacket/shell.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Copies the built-in guide into shared state, turns its marker lines into an index of line
// numbers, then shows or prints one section. GuideLoadText has to run before GuideIndexSections,
// and both before GuideView, which takes its bounds from the index. The viewer sets first and
// last, draws a page, then loops on keys. GuidePrint reads the same first and last, so it prints
// whatever section the viewer has open. Line numbers count from 1 throughout.
constexpr std::array<std::string_view, 9> kMarkers = {"HAABOUT",  "HAABOUTEND", "HAHELP",  "HAMAIN",   "HAREAD",
                                                      "HASELECT", "HAPRINT",    "HAPICK",  "HAHELPEND"};
constexpr uint16_t kPageRows = 18;        // rows 5 to 22
constexpr uint16_t kLinesPerSheet = 60;
constexpr uint8_t kProgressStart = 0, kProgressEnd = 100;
constexpr uint8_t kParkedRow = 30;        // below the screen: the cursor is out of sight

// The rows the print's counter stands on, kept to be put back.
struct GuidePrintRows {
    SavedRect rows;
};

const std::string& Line(Machine& pc, uint16_t n) { return Guide(pc).text.at(size_t(n - 1)); }

void DrawFrame(Machine& pc) { textkit::VidBox(pc, 4, 1, 20, 80, textkit::KeepAttr, 0x07, textkit::kSingleFrame); }

void PageHints(Machine& pc, uint16_t top) {
    const GuideState& g = Guide(pc);
    const bool up = g.first < top, down = top + kPageRows - 1 < g.last;
    if (up && down) textkit::VidWriteStr(pc, 23, 70, 0x07, "PgUp PgDn");
    else if (up) textkit::VidWriteStr(pc, 23, 75, 0x07, "PgUp");
    else if (down) textkit::VidWriteStr(pc, 23, 75, 0x07, "PgDn");
}

// The top line after a key of the viewer.
uint16_t Scrolled(Machine& pc, uint8_t scan, uint16_t top) {
    const GuideState& g = Guide(pc);
    // The last top line that still fills the page: with first 10 and last 40 it is 23, showing 23
    // to 40. A section shorter than 18 lines stays at its first line.
    const uint16_t bottomTop = g.last >= g.first + kPageRows - 1 ? uint16_t(g.last - (kPageRows - 1)) : g.first;
    switch (scan) {
    case kScanHome: return g.first;
    case kScanEnd: return bottomTop;
    case kScanUp: return top > g.first ? uint16_t(top - 1) : top;
    case kScanDown: return top < bottomTop ? uint16_t(top + 1) : top;
    case kScanPgUp: return top > g.first ? uint16_t(std::max<int>(top - kPageRows, g.first)) : top;
    case kScanPgDn: return top < bottomTop ? uint16_t(std::min<int>(top + kPageRows, bottomTop)) : top;
    default: return top;
    }
}

// Takes one waiting key off the buffer without blocking. A key other than Esc is lost.
bool EscWaiting(Machine& pc) {
    if (!KbdKeyWaiting(pc)) return false;
    uint8_t ch = 0, scan = 0;
    KbdReadScan(pc, ch, scan);
    return scan == kScanEsc;
}

}  // namespace

GuideState& Guide(Machine& pc) { return pc.State<GuideState>(); }

void GuideLoadText(Machine& pc) {
    GuideState& g = Guide(pc);
    const auto source = GuideSource();
    // The full number of lines is made first, so a shorter source leaves blank lines at the end
    // and line numbers up to lineCount stay valid.
    g.text.assign(kGuideLines, std::string());
    for (size_t i = 0; i < kGuideLines && i < source.size(); ++i) g.text[i] = std::string(source[i].substr(0, 80));
    g.lineCount = kGuideLines;
}

void GuideIndexSections(Machine& pc) {
    GuideState& g = Guide(pc);
    g.index.fill(0);
    uint16_t j = 1;
    // The search stops as soon as both end markers are indexed, so marker lines after that point
    // would stay in the text.
    while ((g.index[kGuideWarrantyEnd] == 0 || g.index[kGuideHelpEnd] == 0) && j <= g.lineCount) {
        const std::string upper = textkit::StrUpper(Line(pc, j));
        const auto m = std::find(kMarkers.begin(), kMarkers.end(), upper);
        if (m == kMarkers.end()) {
            ++j;
            continue;
        }
        // A marker's place in kMarkers is its GuideKind value, so the two lists must keep the same
        // order. j is not advanced: the line that moved up into its place has yet to be tested,
        // and two markers in a row get the same number.
        g.index[size_t(m - kMarkers.begin())] = j;
        // The lines below move up one; the count stays, so the last line is there twice.
        for (uint16_t i = j; i < g.lineCount; ++i) g.text[i - 1] = g.text[i];
    }
}

void GuideView(Machine& pc, uint8_t kind) {
    GuideState& g = Guide(pc);
    // The cursor position is read before the cursor is parked, so that it can be put back on
    // leaving.
    const uint8_t row = textkit::VidCursorRow(pc), col = textkit::VidCursorCol(pc);
    textkit::VidGotoRC(pc, kParkedRow, 1);
    SavedRect screen;
    screen.SaveScreen(pc);
    textkit::VidFillRect(pc, 4, 1, 20, 80, 0x07, ' ');
    DrawFrame(pc);
    HintBar(pc, kHintGuide);
    const bool warranty = kind == kGuideWarranty;
    g.first = g.index[warranty ? kGuideWarranty : kGuideHelp];
    g.last = g.index[warranty ? kGuideWarrantyEnd : kGuideHelpEnd];
    // An entry point moves the opening page and leaves first and last alone, so the whole user
    // guide can be scrolled from there.
    uint16_t top = warranty || kind > kGuidePickList ? g.first : g.index[kind];
    top = std::clamp(top, g.first, std::max(g.first, uint16_t(g.last - (kPageRows - 1))));
    GuideDrawPage(pc, top, g.last);
    for (;;) {
        PageHints(pc, top);
        const uint8_t scan = KbdReadShared(pc);
        if (scan == kScanEsc) break;
        if (scan == kScanF5) GuidePrint(pc);
        const uint16_t to = Scrolled(pc, scan, top);
        // Keys that do not move the page, F5 among them, cause no redraw.
        if (to != top) GuideDrawPage(pc, top = to, g.last);
    }
    screen.RestoreScreen(pc);
    textkit::VidGotoRC(pc, row, col);
}

void GuideDrawPage(Machine& pc, uint16_t top, uint16_t last) {
    textkit::VidFillRect(pc, 5, 2, 18, 78, 0x07, ' ');
    DrawFrame(pc);
    for (uint16_t n = top; n < top + kPageRows && n <= last && n <= Guide(pc).lineCount; ++n) {
        if (n >= 1) textkit::VidWriteKeep(pc, uint8_t(5 + n - top), 2, Line(pc, n).substr(0, 78));
    }
}

void GuideProgress(Machine& pc, uint8_t mode) {
    GuideState& g = Guide(pc);
    const ShellPalette& pal = Palette(pc);
    SavedRect& saved = pc.State<GuidePrintRows>().rows;
    if (mode == kProgressStart) {
        // Rows 22 and 23 are saved before they are cleared. The frame is then drawn one row
        // shorter, its bottom border on row 22, which frees row 23 for the counter.
        saved.Save(pc, 22, 1, 2, 80);
        textkit::VidFillRect(pc, 22, 1, 2, 80, 0x07, ' ');
        textkit::VidBox(pc, 4, 1, 19, 80, textkit::KeepAttr, textkit::KeepAttr, textkit::kSingleFrame);
        g.counter = 0;
        textkit::VidWriteStr(pc, 23, 15, pal.progressText, "Printer is currently printing line     of     lines. ");
        textkit::VidWriteStr(pc, 23, 50, pal.progressNumber, textkit::StrFromIntWidth(0, 3));
        textkit::VidWriteStr(pc, 23, 57, pal.progressNumber, textkit::StrFromIntWidth(int16_t(g.last - g.first + 1), 3));
    } else if (mode == kProgressEnd) {
        saved.Restore(pc, 22, 1);
    } else {
        ++g.counter;
        textkit::VidWriteStr(pc, 23, 50, pal.progressNumber, textkit::StrFromIntWidth(int16_t(g.counter), 3));
    }
}

void GuidePrint(Machine& pc) {
    const GuideState& g = Guide(pc);
    if (!PrinterReady(pc)) {
        ShellMessageBox(pc, {"  PRINTER NOT DETECTED!  ", " Please check cables and try again. "}, kMsgBeepKey, kMessageColour);
        return;
    }
    // An Esc already waiting cancels the print before anything reaches the printer.
    if (EscWaiting(pc)) return;
    rt::TextFile& lpt = JacketPrinter(pc);
    GuideProgress(pc, kProgressStart);
    for (uint16_t i = g.first; i <= g.last; ++i) {
        GuideProgress(pc, 1);
        rt::Write(pc, lpt, Line(pc, i));
        if (EscWaiting(pc)) break;
        const bool sheetEnds = (i - g.first + 1) % kLinesPerSheet == 0;
        rt::Write(pc, lpt, sheetEnds ? "\f\r" : "\r\n");
        // The section's end ejects its sheet, unless the sheet has just been ejected.
        if (i == g.last && !sheetEnds) rt::Write(pc, lpt, "\f\r");
    }
    GuideProgress(pc, kProgressEnd);
}

}  // namespace jacket
