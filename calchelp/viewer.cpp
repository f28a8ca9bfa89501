// calchelp/viewer.cpp: the help text viewer's screen, paging and keys.
#include "calchelp/viewer.h"

#include <cmath>

#include "calchelp/pageout.h"
#include "calchelp/reader.h"
#include "calchelp/ui.h"
#include "platform/runtime/errors.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace calchelp {

namespace {

using machine::Machine;
using machine::Regs;
using textkit::VidFillAttr;
using textkit::VidFillRect;
using textkit::VidWriteCentred;
using textkit::VidWriteStr;

constexpr uint8_t kStatusRow = 25;
constexpr uint8_t kDimAttr = 0x08;
constexpr std::string_view kUpMark = "\x18 More \x18";
constexpr std::string_view kDownMark = "\x19 More \x19";
constexpr std::string_view kEndOfText = " - END OF TEXT - ";
constexpr std::string_view kTooLong = " - TEXT TOO LONG.  CAN'T DISPLAY ANY MORE. -";
// Written from column 2; the gap after "F2" is where HvSoundLabel puts its word, and the exit
// label follows the last blank.
constexpr std::string_view kStatusText = "F1 Help  Arrows Scroll  PgUp, PgDn Page  F2          F5 Print  Space ";

uint8_t U8(int v) { return uint8_t(v); }
uint8_t Attr(uint8_t fg, uint8_t bg) { return uint8_t(fg + bg); }
uint8_t TextAttr(Machine& pc) { return Attr(Colours(pc).fgBlack, Colours(pc).bgGrey); }

// The title takes row top and the text the height - 1 rows below it; the lower mark lies one row
// further, outside the window. With top 3 and height 20 the text has rows 4 to 22, and the mark
// row 23.
uint8_t FirstTextRow(const HvViewState& v) { return U8(v.top + 1); }
uint8_t LastTextRow(const HvViewState& v) { return U8(v.top + v.height - 1); }
uint16_t TextRows(const HvViewState& v) { return uint16_t(v.height - 1); }

void BlankTextRows(Machine& pc, const HvViewState& v) {
    VidFillRect(pc, FirstTextRow(v), U8(v.left), U8(TextRows(v)), U8(v.width), TextAttr(pc), ' ');
}

// The text rows scroll by one row through the video BIOS, leaving a blank row of text colour.
void ScrollText(Machine& pc, const HvViewState& v, bool up) {
    Regs r;
    r.SetAH(up ? 0x06 : 0x07);
    r.SetAL(1);
    r.SetBH(TextAttr(pc));
    // The BIOS counts rows and columns from 0 and the screen routines here from 1, so each corner
    // is one less: with left 12 and width 67 the right edge is 77, which is column 78.
    r.SetCH(U8(FirstTextRow(v) - 1));
    r.SetCL(U8(v.left - 1));
    r.SetDH(U8(LastTextRow(v) - 1));
    r.SetDL(U8(v.left + v.width - 2));
    pc.Intr(0x10, r);
}

// A text row: a blank, up to width - 2 characters of the line, and a blank, in its colour.
void WriteLine(Machine& pc, const HvViewState& v, uint8_t row) {
    // A short line is not filled up to the window's width, so the row must have been blanked or
    // scrolled clear beforehand.
    VidWriteStr(pc, row, U8(v.left), v.attr, " " + v.line.substr(0, size_t(v.width - 2)) + " ");
}

// The mark lies on the title row, so taking it away means writing blanks in the title's red.
void WriteUpMark(Machine& pc, const HvViewState& v, bool shown) {
    const UiColours& c = Colours(pc);
    if (shown) VidWriteStr(pc, U8(v.top), U8(v.left), Attr(c.fgWhite, c.bgBlue), kUpMark);
    else VidWriteStr(pc, U8(v.top), U8(v.left), Attr(c.fgWhite, c.bgRed), std::string(kMarkCells, ' '));
}

void RestoreMarkCells(Machine& pc, const HvViewState& v) {
    textkit::VidRestoreRect(pc, v.top + v.height, v.left, v.savedCells);
}

// The bottom line is the empty one past the end of the file.
bool TextEnded(Machine& pc, const HvViewState& v) {
    // Both tests are needed: at the end of the file the bottom line may still be the last one with
    // text, with the empty line yet to come.
    return v.pos >= HvWindow(pc).fileSize && HvLineLength(v, v.lineNo) == 0;
}

// The lower mark, or the end of the text, or the end of what the viewer can hold. A text that
// ends in the last entry of the line table has ended all the same.
void DrawLowerMark(Machine& pc, const HvViewState& v) {
    const UiColours& c = Colours(pc);
    // While more can be read, the lower mark shows. Otherwise a table not yet full means the text
    // has ended. With a full table of 500 entries, a text of 499 lines has ended on its empty
    // entry, while one of 501 lines gets the message that it is too long.
    if (HvHasMore(pc, v)) {
        VidWriteStr(pc, U8(v.top + v.height), U8(v.left), Attr(c.fgWhite, c.bgBlue), kDownMark);
    } else if (v.lineNo < kMaxLines || TextEnded(pc, v)) {
        VidWriteCentred(pc, LastTextRow(v), U8(v.left), U8(v.left + v.width - 1), Attr(c.fgYellow, c.bgBlue), kEndOfText);
        RestoreMarkCells(pc, v);
    } else {
        VidWriteCentred(pc, U8(v.top + v.height - 2), 1, 80, Attr(c.fgYellow, c.bgBlue), kTooLong);
    }
}

void DrawPercentage(Machine& pc, const HvViewState& v) {
    const UiColours& c = Colours(pc);
    // The added 1 keeps an empty file from dividing by zero. After 190 of 1000 bytes the share is
    // 18.98 and shows as 19%; at the end it is 99.9 and shows as 100%.
    const double share = double(v.pos) * 100.0 / (double(HvWindow(pc).fileSize) + 1.0);
    const std::string text = textkit::StrFromIntWidth(int16_t(std::lround(share)), 3) + "%";
    VidWriteStr(pc, U8(v.top), U8(v.left + v.width - 4), Attr(c.fgWhite, c.bgBlue), text);
}

void DrawMarks(Machine& pc, const HvViewState& v) {
    DrawLowerMark(pc, v);
    // lineNo is the number of the bottom line, so lines lie above the window once it exceeds the
    // number of rows.
    WriteUpMark(pc, v, v.lineNo > TextRows(v));
    DrawPercentage(pc, v);
}

// For reading only, so that a help file marked read-only opens too; a failure is the caller's to
// show, not a run-time error.
bool Open(Machine& pc, HvViewState& v) {
    rt::Assign(v.file, v.fileName);
    rt::SetFileMode(pc, 0);
    const bool check = rt::IoCheck(pc);
    // With checking off, a failed Reset leaves its code for IoResult instead of ending the
    // program. The caller's setting is put back whether or not the file opened.
    rt::SetIoCheck(pc, false);
    // A record size of 1 makes FileSize count bytes, the unit of pos and fileSize.
    rt::Reset(pc, v.file, 1);
    const bool opened = rt::IoResult(pc) == 0;
    rt::SetIoCheck(pc, check);
    return opened;
}

void DrawWindow(Machine& pc, HvViewState& v) {
    // These cells belong to whatever surrounds the window and must be saved before the lower mark
    // is first written over them.
    textkit::VidSaveRect(pc, U8(v.top + v.height), U8(v.left), 1, kMarkCells, v.savedCells);
    VidFillRect(pc, U8(v.top), U8(v.left), U8(v.height), U8(v.width), TextAttr(pc), ' ');
    HvDrawTitle(pc, v, v.top, v.title);
    HvDrawStatus(pc, v);
}

// Lines up to the wanted section are read and passed over; the skip stops early enough for the
// page that follows it to fit the line table.
void SkipSections(Machine& pc, HvViewState& v) {
    while (v.sections > 0 && HvHasMore(pc, v) && v.lineNo < kMaxLines - TextRows(v)) HvNextLine(pc, v);
}

// The lines are read without being shown, since their lengths must be in the table before one can
// page back. A text of 100 lines reaches entry 101; HvBackPage then steps back to 82 and shows 83
// to 101.
void End(Machine& pc, HvViewState& v) {
    BlankTextRows(pc, v);
    while (HvHasMore(pc, v)) HvNextLine(pc, v);
    HvBackPage(pc, v);
}

void PageDown(Machine& pc, HvViewState& v) {
    if (!HvHasMore(pc, v)) return UiBeep(pc);
    // A full page is taken while at least two bytes remain, even if blank rows follow the text. At
    // position 190 of 190 the lone step brings in the empty last line.
    const int steps = v.pos < HvWindow(pc).fileSize - 1 ? TextRows(v) : 1;
    for (int k = 0; k < steps; ++k) HvLineDown(pc, v);
}

void Print(Machine& pc, HvViewState& v) {
    // The flag is kept aside because the file window is allocated again after printing. The size
    // is likewise taken anew from the viewer's own file, and w is fetched only after the
    // allocation.
    const bool wordPerfect = HvWindow(pc).wordPerfect;
    HvPrintFile(pc, v.fileName, v.title);
    HvAllocBuffer(pc);
    HvFileWindow& w = HvWindow(pc);
    w.wordPerfect = wordPerfect;
    w.fileSize = int32_t(rt::FileSize(pc, v.file));
    HvDrawStatus(pc, v);
    HvBackPage(pc, v);
}

void Act(Machine& pc, HvViewState& v, uint16_t scan) {
    switch (scan) {
    case kScanHome:
        // The table needs no clearing: HvNextLine overwrites its entries from 1 on as lines are
        // read again.
        v.pos = 0;
        v.lineNo = 0;
        return HvRedraw(pc, v);
    case kScanEnd:
        return End(pc, v);
    case kScanDown: case kScanRight: case kScanTab:
        return HvHasMore(pc, v) ? HvLineDown(pc, v) : UiBeep(pc);
    case kScanUp: case kScanLeft: case kScanShiftTab:
        return HvLineUp(pc, v);
    case kScanPgDn:
        return PageDown(pc, v);
    case kScanPgUp:
        return HvPageUp(pc, v);
    case kScanEnter:
        // Unlike PgDn, Enter leaves on the last page, and elsewhere it moves a full page even when
        // the file has been read to its last byte.
        if (!HvHasMore(pc, v)) {
            v.done = true;
            return;
        }
        for (uint16_t k = 0; k < TextRows(v); ++k) HvLineDown(pc, v);
        return;
    case kScanEsc: case kScanF10: case kScanSpace:
        v.done = true;
        return;
    case kScanF1:
        return HvCommandScreen(pc, v);
    case kScanF2:
        Ui(pc).silent = !Ui(pc).silent;
        return HvSoundLabel(pc);
    case kScanF5:
        return Print(pc, v);
    default:
        return UiBeep(pc);
    }
}

void KeyLoop(Machine& pc, HvViewState& v) {
    while (!v.done) {
        // Drawing the marks here, once per key, spares the scrolling routines from updating the
        // percentage at each line.
        DrawMarks(pc, v);
        UiFlushKeys(pc);   // only keys pressed once the screen is up count
        uint8_t ch = 0;
        uint16_t scan = 0;
        UiReadKey(pc, ch, scan);
        Act(pc, v, scan);
    }
}

// One command line of the summary, with its key names recoloured.
struct SummaryLine {
    // Counted from the window's top row; 15 with top 3 is screen row 18.
    uint8_t rowOffset;
    std::string_view text;
    std::array<std::pair<uint8_t, uint8_t>, 3> keys;   // column offset and width; width 0 ends
};

void WriteSummaryLine(Machine& pc, const HvViewState& v, const SummaryLine& s, std::string_view tail) {
    const UiColours& c = Colours(pc);
    const uint8_t row = U8(v.top + s.rowOffset), col = U8(v.left + 9);
    VidWriteStr(pc, row, col, Attr(c.fgBlack, c.bgGrey), std::string(s.text) + std::string(tail));
    for (const auto& [offset, width] : s.keys) {
        // Unused entries are zero and are passed over. Offset 18 from column 21 with width 5
        // recolours " ESC " at columns 39 to 43.
        if (width > 0) VidFillAttr(pc, row, U8(col + offset), 1, width, Attr(c.fgYellow, c.bgBlue));
    }
}

}  // namespace

// Reads the line after the bottom one and notes how many bytes of the file it took. That record is
// what makes going back possible, since wrapped lines and markers vary in length. Past the end it
// yields empty lines of length 0, which fill up the page. With a full table it changes nothing.
void HvNextLine(Machine& pc, HvViewState& v) {
    if (v.lineNo >= kMaxLines) return;
    const HvFileWindow& w = HvWindow(pc);
    uint16_t taken = 0;
    if (v.pos >= w.fileSize) {
        v.line.clear();
        v.attr = TextAttr(pc);
    } else {
        const int32_t before = v.pos;
        HvReadLine(pc, v.file, v.pos, v.line, v.attr, true, uint16_t(v.width - 2), v.sections);
        taken = uint16_t(v.pos - before);
    }
    // The number is raised first, so lines count from 1 and lineNo names the line just read.
    v.lineLen[++v.lineNo] = taken;
}

uint16_t HvLineLength(const HvViewState& v, uint16_t k) { return k <= kMaxLines ? v.lineLen[k] : 0; }

bool HvHasMore(Machine& pc, const HvViewState& v) {
    // A last line with text still counts as having more, so that one empty line can follow it and
    // carry the end mark.
    return (v.pos < HvWindow(pc).fileSize || HvLineLength(v, v.lineNo) != 0) && v.lineNo < kMaxLines;
}

// Shows the lines that follow pos, so pos and lineNo must stand just before the wanted page;
// afterwards they stand at its bottom line.
void HvRedraw(Machine& pc, HvViewState& v) {
    BlankTextRows(pc, v);
    for (uint8_t row = FirstTextRow(v); row <= LastTextRow(v); ++row) {
        HvNextLine(pc, v);
        WriteLine(pc, v, row);
    }
}

void HvBackPage(Machine& pc, HvViewState& v) {
    for (uint16_t k = 0; k < TextRows(v) && v.lineNo > 0; ++k) {
        // The length must be subtracted before lineNo moves, as it belongs to the bottom line.
        v.pos -= HvLineLength(v, v.lineNo);
        --v.lineNo;
    }
    HvRedraw(pc, v);
}

void HvLineDown(Machine& pc, HvViewState& v) {
    // Checked before scrolling, or the row set free would be filled with a repeat of the last line
    // read.
    if (v.lineNo >= kMaxLines) return;
    ScrollText(pc, v, true);
    HvNextLine(pc, v);
    WriteLine(pc, v, LastTextRow(v));
    // The scroll has just pushed a line out at the top, so the mark is due at once, also in the
    // middle of a page of steps.
    WriteUpMark(pc, v, true);
}

void HvLineUp(Machine& pc, HvViewState& v) {
    if (v.lineNo <= TextRows(v)) return UiBeep(pc);
    ScrollText(pc, v, false);
    int32_t p = v.pos;
    for (uint16_t k = 0; k < v.height; ++k) p -= HvLineLength(v, uint16_t(v.lineNo - k));
    // Reading moves p, a copy, so that v.pos still marks the end of the bottom line and can be set
    // back by that line's length below.
    HvReadLine(pc, v.file, p, v.line, v.attr, false, uint16_t(v.width - 2), v.sections);
    WriteLine(pc, v, FirstTextRow(v));
    v.pos -= HvLineLength(v, v.lineNo);
    --v.lineNo;
}

void HvPageUp(Machine& pc, HvViewState& v) {
    if (v.lineNo <= TextRows(v)) return UiBeep(pc);
    for (uint16_t k = 0; k < TextRows(v) && v.lineNo > TextRows(v); ++k) HvLineUp(pc, v);
}

void HvDrawTitle(Machine& pc, const HvViewState& v, uint16_t row, std::string_view title) {
    const UiColours& c = Colours(pc);
    const uint8_t attr = Attr(c.fgWhite, c.bgRed);
    // Filling the whole row also wipes the upper mark and the percentage, which DrawMarks writes
    // again before the next key.
    VidFillRect(pc, U8(row), U8(v.left), 1, U8(v.width), attr, ' ');
    VidWriteCentred(pc, U8(row), U8(v.left), U8(v.left + v.width - 1), attr, title);
}

void HvDrawStatus(Machine& pc, const HvViewState& v) {
    const UiColours& c = Colours(pc);
    VidFillRect(pc, kStatusRow, 1, 1, 80, Attr(c.fgWhite, c.bgBlack), ' ');
    VidWriteStr(pc, kStatusRow, 2, Attr(c.fgLightRed, c.bgBlack), std::string(kStatusText) + v.exitLabel);
    const uint8_t keys = Attr(c.fgYellow, c.bgBlack);
    // The columns must match kStatusText, which starts at column 2: "F2" is its 42nd character and
    // so stands at column 43.
    for (const auto& [col, name] : {std::pair<uint8_t, std::string_view>{2, "F1"}, {11, "Arrows"}, {26, "PgUp"},
                                    {32, "PgDn"}, {43, "F2"}, {55, "F5"}, {65, "Space"}}) {
        VidWriteStr(pc, kStatusRow, col, keys, name);
    }
    HvSoundLabel(pc);
}

void HvSoundLabel(Machine& pc) {
    const UiColours& c = Colours(pc);
    // The label names what F2 will do next, not the present state, and both words take 7 cells so
    // that one covers the other.
    VidWriteStr(pc, kStatusRow, 46, Attr(c.fgLightRed, c.bgBlack), Ui(pc).silent ? "Sound  " : "Silence");
}

// The box covers text without saving it. Box and shadow stay inside the text rows when height is
// 20, so drawing the status row and the page again removes them.
void HvCommandScreen(Machine& pc, HvViewState& v) {
    const UiColours& c = Colours(pc);
    VidFillAttr(pc, kStatusRow, 1, 1, 80, kDimAttr);
    UiShadowBox(pc, U8(v.top + 2), U8(v.left + 7), 17, 45, 2);
    const uint8_t from = U8(v.left + 9), to = U8(v.left + 53);
    VidWriteCentred(pc, U8(v.top + 3), from, to, Attr(c.fgRed, c.bgGrey), "Available Commands in Help Viewer:");
    static constexpr SummaryLine kLines[] = {
        {5, " Arrows  move through text", {{{0, 8}}}},
        {7, " PgUp  and  PgDn  page through text", {{{0, 6}, {11, 6}}}},
        {9, " Enter  pages down, or exits if last page", {{{0, 7}}}},
        {11, " F1  gives you this help screen", {{{0, 4}}}},
        {13, " F5  prints out the text being viewed", {{{0, 4}}}},
        {15, " Space ,  F10  or  ESC  ", {{{0, 7}, {9, 5}, {18, 5}}}},
    };
    // The last line ends with the caller's own words for leaving, such as "continues", and is
    // found by its row offset.
    for (const SummaryLine& s : kLines) WriteSummaryLine(pc, v, s, s.rowOffset == 15 ? v.exitText : "");
    VidWriteCentred(pc, U8(v.top + 17), from, to, Attr(c.fgRed, c.bgGrey), "Press ENTER to return to viewer.");
    uint8_t ch = 0;
    uint16_t scan = 0;
    UiReadKey(pc, ch, scan);
    HvDrawStatus(pc, v);
    HvBackPage(pc, v);
}

void HvRun(Machine& pc, uint16_t top, uint16_t left, uint16_t height, uint16_t width, std::string_view fileName,
           std::string_view title, std::string_view exitLabel, std::string_view exitText, uint16_t sections) {
    HvViewState v;
    v.top = top, v.left = left, v.height = height, v.width = width;
    v.fileName = fileName, v.title = title, v.exitLabel = exitLabel, v.exitText = exitText;
    v.sections = sections;
    // Nothing has been drawn or allocated yet, so a file that can't be opened needs no cleaning up
    // after the message.
    if (!Open(pc, v)) return UiSpaceBox(pc, "Unable to read help text.");
    HvAllocBuffer(pc);
    // The size must be known before SkipSections, because HvHasMore compares the position with it.
    HvWindow(pc).fileSize = int32_t(rt::FileSize(pc, v.file));
    DrawWindow(pc, v);
    SkipSections(pc, v);
    HvRedraw(pc, v);
    KeyLoop(pc, v);
    rt::Close(pc, v.file);
    HvFreeBuffer(pc);
    // Takes the lower mark off the surroundings; the window's own text stays on the screen for the
    // caller to draw over.
    RestoreMarkCells(pc, v);
}

}  // namespace calchelp
