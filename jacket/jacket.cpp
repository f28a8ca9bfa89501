// jacket/jacket.cpp: the jacket settings and the printing of one jacket: cut and fold lines, the
// face with its two heading fields and four columns of names, and the back panel, one line at a
// time with the line counter on row 22 and Esc to stop.
#include "jacket/jacket.h"

#include "jacket/filelist.h"
#include "jacket/keys.h"
#include "jacket/shell.h"
#include "platform/runtime/dir.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;
using textkit::StrFill;
using textkit::StrFitBlank;

namespace {

// Prints a jacket as lines of text built from the settings and the selected file names.
// JacketPrint checks the printer, fills the name slots, and lets PrintPage send the cut lines,
// face and back panel while row 22 counts them; the row is restored whether the page finished or
// Esc stopped it. PrintJob carries the slots and counter between these steps. The settings, both
// heading texts included, must be ready and the printer opened before a print starts.
constexpr char kBar = '|', kDash = '-', kEquals = '=';
constexpr std::string_view kBlankName = "________.___";
constexpr uint8_t kProgressRow = 22;
constexpr uint8_t kProgressStart = 0, kProgressEnd = 100, kProgressLine = 1;
constexpr uint8_t kStatusMask = 0x69;   // time-out, I/O error, out of paper, acknowledge
enum CutKind : uint8_t { kCutTop = 0, kCutMiddle = 1, kCutBottom = 2 };

// What one print keeps between its steps.
struct PrintJob {
    std::array<std::string, kSlotCount + 1> slots;   // 1 to 96
    uint16_t entryCursor = 0;
    uint8_t counter = 0;
    SavedRect savedRow;
};

bool Is35(Machine& pc) { return Jacket(pc).size == kSize35; }

void EmitLine(Machine& pc, std::string_view text) { rt::WriteLn(pc, JacketPrinter(pc), text); }

// A key waiting is taken; true when it was Esc.
bool EscPressed(Machine& pc) {
    if (!KbdKeyWaiting(pc)) return false;
    uint8_t ch = 0, scan = 0;
    KbdReadScan(pc, ch, scan);
    return scan == kScanEsc;
}

// Steps before testing, so each call resumes after the entry found last. With entries 2 and 5
// selected out of 6, the calls give 2, then 5, then false, and go on giving false.
bool JacketNextSelected(Machine& pc, PrintJob& job) {
    const ListState& list = List(pc);
    do {
        ++job.entryCursor;
    } while (job.entryCursor <= list.count && !ListEntrySelected(pc, job.entryCursor));
    return job.entryCursor <= list.count;
}

void JacketFillSlots(Machine& pc, PrintJob& job) {
    const JacketSettings& s = Jacket(pc);
    const uint8_t capacity = Geometry(pc).fileCapacity;
    job.entryCursor = 0;
    for (int i = 1; i <= kSlotCount; ++i) {
        const bool found = JacketNextSelected(pc, job);
        // Slots past the capacity or past the last selected entry get the blank name, and so does
        // every slot in the blank-lines style.
        job.slots[size_t(i)] = found && i <= capacity && s.style == kStyleFileNames
                                   ? ListEntryName(pc, job.entryCursor).substr(0, kEntryNameMax)
                                   : std::string(kBlankName);
    }
    if (!Is35(pc)) return;
    // The last two name columns of the 3.5" face stop two rows short, over the hub window.
    for (int i = 82; i >= 63; --i) job.slots[size_t(i)] = job.slots[size_t(i - 2)];
    for (const int i : {62, 63, 83, 84}) job.slots[size_t(i)].clear();
}

void JacketProgress(Machine& pc, PrintJob& job, uint8_t mode) {
    const ShellPalette& pal = Palette(pc);
    if (mode == kProgressStart) {
        job.savedRow.Save(pc, kProgressRow, 1, 1, 80);
        job.counter = 0;
        textkit::VidWriteStr(pc, kProgressRow, 16, pal.progressText, "Printer is currently printing line    of    lines. ");
        textkit::VidWriteStr(pc, kProgressRow, 51, pal.progressNumber, textkit::StrFromIntWidth(0, 2));
        // The total must match the number of progress steps in PrintPage. The 3.5" page has 1 + 23
        // + 1 + 1 + 1 = 27, the 5.25" page 1 + 26 + 1 + 29 + 1 = 58.
        textkit::VidWriteStr(pc, kProgressRow, 57, pal.progressNumber,
                             textkit::StrFromIntWidth(Geometry(pc).pageLines, 2));
    } else if (mode == kProgressEnd) {
        job.savedRow.Restore(pc, kProgressRow, 1);
    } else {
        ++job.counter;
        textkit::VidWriteStr(pc, kProgressRow, 51, pal.progressNumber, textkit::StrFromIntWidth(job.counter, 2));
    }
}

void JacketCutLine(Machine& pc, uint8_t kind) {
    const JacketGeometry& g = Geometry(pc);
    // The 5.25" back panel has no flaps beside it, so its bottom cut line is blank over the left
    // flap and ends at the fold width.
    const bool bottom525 = !Is35(pc) && kind == kCutBottom;
    std::string line = StrFill(bottom525 ? ' ' : kDash, g.flapWidth);
    if (Is35(pc)) {
        line += StrFill(kDash, 37);
        // The bars stand in columns 40 and 77, in line with the middle and right bars of the face
        // rows. A change to either width must be made in both places.
        line += kind == kCutBottom ? "- CUT" : "|" + StrFill(kDash, 36) + "|CUT";
    } else {
        line += StrFill(kDash, kFoldWidth);
        if (kind != kCutBottom) line += StrFill(kDash, g.flapWidth);
        line += kind == kCutMiddle ? " FOLD" : " CUT";
    }
    EmitLine(pc, line);
}

std::string JacketRuleRow(Machine& pc) {
    if (Is35(pc)) return StrFill(kEquals, 36) + kBar + StrFill(kEquals, 36);
    return StrFill(kEquals, kFoldWidth - 2);
}

// Name row r: the slots of the four columns, padded to 14 (12 in the fourth 5.25" column).
std::string NameRow(Machine& pc, const PrintJob& job, int r) {
    const bool is35 = Is35(pc);
    const int rows = Geometry(pc).faceRows - 2;
    std::string out;
    for (int j = 0; j < 4; ++j) {
        if (is35 && j == 0) out += "   ";
        if (is35 && j == 2) out += " | ";
        out += StrFitBlank(job.slots[size_t(rows * j + r)], !is35 && j == 3 ? 12 : 14);
        if (is35 && (j == 0 || j == 2)) out += "||  ";
        if (is35 && j == 3) out += "  ";
    }
    return out + ' ';
}

void FaceRow(Machine& pc, const PrintJob& job, int i) {
    const JacketSettings& s = Jacket(pc);
    const JacketGeometry& g = Geometry(pc);
    std::string line = kBar + StrFill(' ', g.flapWidth - 1) + kBar;
    // The heading fields are joined without padding, so a text that is not exactly the field width
    // would push the right-hand bars out of line. Rows 1 and 2 are the heading and the rule, which
    // leaves faceRows - 2 rows of names.
    if (i == 1) line += s.fieldText[0] + (Is35(pc) ? kBar : ' ') + s.fieldText[1];
    else if (i == 2) line += JacketRuleRow(pc);
    else line += NameRow(pc, job, i - 2);
    if (!Is35(pc)) line += kBar + StrFill(' ', g.flapWidth - 1);
    EmitLine(pc, line + kBar);
}

// The back panel; false when Esc stopped it.
bool JacketBackPanel(Machine& pc, PrintJob& job) {
    const JacketGeometry& g = Geometry(pc);
    if (Is35(pc)) {
        JacketProgress(pc, job, kProgressLine);
        EmitLine(pc, kBar + StrFill(' ', g.flapWidth - 1) + kBar + StrFill(' ', 36) + kBar);
        return true;
    }
    // Esc is tested after each of these rows, so a stop does not have to wait for the whole panel.
    for (int row = 0; row < 29; ++row) {
        JacketProgress(pc, job, kProgressLine);
        EmitLine(pc, StrFill(' ', g.flapWidth) + kBar + StrFill(' ', kFoldWidth - 2) + kBar);
        if (EscPressed(pc)) return false;
    }
    return true;
}

// Every line after the first progress step; false when Esc stopped the page.
bool PrintPage(Machine& pc, PrintJob& job) {
    JacketProgress(pc, job, kProgressLine);
    JacketCutLine(pc, kCutTop);
    if (EscPressed(pc)) return false;
    for (int i = 1; i <= Geometry(pc).faceRows; ++i) {
        JacketProgress(pc, job, kProgressLine);
        FaceRow(pc, job, i);
        if (EscPressed(pc)) return false;
    }
    JacketProgress(pc, job, kProgressLine);
    JacketCutLine(pc, kCutMiddle);
    if (EscPressed(pc)) return false;
    if (!JacketBackPanel(pc, job) || EscPressed(pc)) return false;
    JacketProgress(pc, job, kProgressLine);
    JacketCutLine(pc, kCutBottom);
    if (EscPressed(pc)) return false;
    // The sheet is ejected when the page is complete; a page stopped by Esc returns before this.
    EmitLine(pc, "\f");
    return true;
}

}  // namespace

JacketSettings& Jacket(Machine& pc) { return pc.State<JacketSettings>(); }

void JacketInit(Machine& pc) {
    JacketSettings& s = Jacket(pc);
    s.fieldOption = {kOptVolumeLabel, kOptBytesFree};
    s.size = kSize35;
    s.style = kStyleFileNames;
    // These names stand in the order of the FieldOption values, and the size and style names below
    // follow their own enums, so a new option needs its name at the same position.
    s.optionNames = {"  Volume Label  ", "   Bytes Free   ", "  Current Date  ",
                     "   User Label   ", "   User Date    ", "   Blank Line   "};
    s.sizeNames = {" 3.5\"  Disk ", " 5.25\" Disk "};
    s.styleNames = {"  With Blank Lines  ", "   With File Names  "};
    s.userLabel = {StrFill(' ', kUserLabelMax), StrFill(' ', kUserLabelMax)};
    const rt::DosDate today = rt::GetDate(pc);
    s.year = today.year, s.month = today.month, s.day = today.day, s.dayOfWeek = today.weekday;
    // The month is padded with a blank, the day and year with zeros, so the date keeps ten
    // characters.
    s.userDate = textkit::StrFromIntWidth(int16_t(s.month), 2) + "/" + textkit::StrPadLeft(std::to_string(s.day), '0', 2) +
                 "/" + textkit::StrPadLeft(std::to_string(s.year), '0', 4);
}

void JacketOpenPrinter(Machine& pc) { rt::OpenPrinter(pc, Jacket(pc).printer); }

rt::TextFile& JacketPrinter(Machine& pc) { return Jacket(pc).printer; }

bool PrinterReady(Machine& pc) {
    machine::Regs r;
    r.SetAH(0x02);
    // DX selects the printer port, 0 being LPT1, and AH = 2 asks for its status without sending
    // anything.
    r.dx = 0;
    pc.Intr(0x17, r);
    // An idle, selected printer typically reports 90h, which shares no bit with the mask and so
    // counts as ready.
    return (r.AH() & kStatusMask) == 0;
}

void JacketPrint(Machine& pc) {
    if (!PrinterReady(pc)) {
        ShellMessageBox(pc, {"  PRINTER NOT DETECTED!  ", " Please check cables and try again. "}, kMsgBeepKey, kMessageColour);
        return;
    }
    PrintJob job;
    JacketFillSlots(pc, job);
    JacketProgress(pc, job, kProgressStart);
    PrintPage(pc, job);
    JacketProgress(pc, job, kProgressEnd);
}

}  // namespace jacket
