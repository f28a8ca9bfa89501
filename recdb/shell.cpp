// recdb/shell.cpp: JTPL2's start, its main loop and command dispatch, and its end.
#include "recdb/shell.h"

#include "exec/exec.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/input.h"
#include "platform/runtime/startup.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/input.h"
#include "recdb/names.h"
#include "recdb/output.h"
#include "recdb/paths.h"
#include "recdb/print.h"
#include "recdb/records.h"
#include "recdb/screens.h"
#include "recdb/settings.h"
#include "recdb/video.h"
#include "recdb/viewers.h"

namespace recdb {

namespace {

using machine::Machine;

// The busy attribute is the label attribute with bit 7 set (0x3F + 0x80 = 0xBF), which blinks in
// the text modes' default setting.
constexpr uint8_t kLabelAttr = 0x3F, kBusyAttr = 0xBF, kStartRowAttr = 0x30, kExitAttr = 0x79;
constexpr int kInputMax = 254;
constexpr char kNotice[] = "(C) Copyright 1993 Larkspire Publishing.  All rights reserved.\n";
constexpr const char* kUsage[] = {
    "Jotpile DataBase v2.0\n",
    kNotice,
    "\nSyntax:\n",
    "JTPL2 [/<switch>]\n\n",
    "Switch      What it does\n",
    "/?          This Information\n",
    "/M          Force Monochrome Mode\n",
    "/C          Force Color Mode\n",
    "/E          Force Color Mode\n",
    "/V          Force Color Mode\n",
    "/VER        Print Program Version Information\n\n",
    "Each switch must include a '/' and multiple switches\n",
    "must be separated by at least one space.\n\n",
    "\nNOTE: Forcing a video mode is only necessary if JTPL2\n",
    "runs in an incorrect mode on your system.  Forcing a video\n",
    "mode not supported by your system will produce unpredictable\n",
    "result.\n",
};

// Standard output in text mode: each "\n" goes out as CR LF.
void Print(Machine& pc, std::string_view text) {
    // The whole text is expanded first, so it goes out in one write; "a\n" becomes three bytes.
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    rt::Write(pc, rt::Output(pc), out);
    // Takes the result code and drops it. Left pending, a failed write here would be charged to
    // the next file step that asks for its own result.
    rt::IoResult(pc);
}

void ClearAndPause(Machine& pc) {
    DbClearInputArea(pc);
    ConCursor(pc, CursorShape::Normal);
    DbPause(pc);
}

// Repeats the input line in the output area in the input colour, then sets the output colour again
// so that whatever is written next does not inherit it.
void Echo(Machine& pc) {
    DbSelectOutput(pc);
    ConTextAttr(pc, uint8_t(Db(pc).inputColour));
    DbOutWrapped(pc, Shell(pc).input, 77, 77, 16);
    ConTextAttr(pc, uint8_t(Db(pc).outputColour));
}

void Append(Machine& pc) {
    if (RecAppend(pc, Shell(pc).input) != 0) {
        Echo(pc);
        DbClearInputArea(pc);
        ConCursor(pc, CursorShape::Normal);
        // RecAppend sets the flag once it has got as far as writing; without it there is nothing
        // to wait for and the next input line starts at once.
        if (Engine(pc).pauseAfterAppend != 0) DbPause(pc);
    } else {
        DbMsgBox(pc, "The last record entered was", "not saved due to an error.", "");
    }
    DbRowText(pc, 30, 59, kLabelAttr, "");
}

void EditDelete(Machine& pc, int replace) {
    if (RecEditDelete(pc, Shell(pc).input, replace) != 0) {
        DbMsgBox(pc, "The record has", "been successfully", replace ? "Edited" : "Deleted");
    }
}

// RecSearch returns 1 when its scan ended without being aborted, even if nothing matched, so the
// "no records" box depends on anyHit and not on the result. On 0 there is no echo and no pause,
// but the busy label is still taken away.
void Search(Machine& pc, int keep) {
    const std::string& input = Shell(pc).input;
    // With "abc" typed, keep 1 shows "Scanning for matching lines..." and keep 0 "Scanning for
    // non-matching lines...".
    DbRowText(pc, 1, 49, kBusyAttr,
              input.empty() ? "Listing File..."
                            : std::string("Scanning for ") + (keep ? "" : "non-") + "matching lines...");
    DbSelectOutput(pc);
    if (RecSearch(pc, input, keep) == 1) {
        if (Engine(pc).anyHit == 0) DbMsgBox(pc, "There are no records", "that match your", "Search Criteria");
        Echo(pc);
        ClearAndPause(pc);
    }
    DbRowText(pc, 35, 59, kLabelAttr, "");
}

void Sort(Machine& pc, int forward) {
    DbRowText(pc, 25, 59, kBusyAttr, std::string("Sorting in ") + (forward ? "FORWARD" : " REVERSE") + " order...");
    if (RecSort(pc, Shell(pc).input, forward) == 0) return;
    ConWrite(pc, " Done!");
    ClearAndPause(pc);
    DbRowText(pc, 25, 59, kLabelAttr, "");
}

void ChangeFile(Machine& pc) {
    if (RecChangeFile(pc, Shell(pc).input) != 0) ClearAndPause(pc);
    DbRowText(pc, 25, 61, kLabelAttr, "");
}

// Takes off blanks only; tabs stay. A line of nothing but blanks becomes empty, which RecSearch
// with keep 1 treats as a request to list every record.
std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void ExitScreen(Machine& pc) {
    DbPutScreen(pc, kTitleScreen);
    ConClearArea(pc, 17, 20, 65, 21, kExitAttr);
    DbPause(pc);
    // A key still waiting after the pause is taken here, so that it does not reach the program
    // that runs next.
    if (rt::KeyPressed(pc)) DbReadKey(pc);
    ConCursor(pc, CursorShape::Normal);
    // startMode was saved before the first mode change, so the screen goes back to the mode the
    // user came from, even after a forced one.
    DbSetVideoMode(pc, Shell(pc).startMode);
}

// Sounds one click. 0xB6 sets timer channel 2 to a square wave and makes it expect the divisor's
// low byte, then its high byte. At 1,193,182 Hz the divisor is 11931 (0x2E9B), sent as 0x9B and
// 0x2E. Bits 0 and 1 of port 0x61 then join the timer to the speaker and part them again at once;
// the port's other bits are kept.
void Click(Machine& pc) {
    const auto divisor = uint16_t(machine::kPitHz / 100);
    pc.Out8(0x43, 0xB6);
    pc.Out8(0x42, uint8_t(divisor));
    pc.Out8(0x42, uint8_t(divisor >> 8));
    pc.Out8(0x61, uint8_t(pc.In8(0x61) | 0x03));
    pc.Out8(0x61, uint8_t(pc.In8(0x61) & ~0x03));
}

void TakeMonoColours(DbSettings& db) {
    db.inputColour = kMonoModeColours.input;
    db.outputColour = kMonoModeColours.output;
    db.markerColour = kMonoModeColours.marker;
    db.fileNameColour = kMonoModeColours.fileName;
    db.boxColour = kMonoModeColours.box;
}

}  // namespace

DbShellState& Shell(Machine& pc) { return pc.State<DbShellState>(); }

// The order matters: switches are parsed before DbStartScreen because it reads forcedMode, and
// because /VER and /? must end the program while the screen is still untouched.
int DbMain(Machine& pc) {
    // With the check off, a failed file step leaves a result code to be collected with IoResult
    // instead of ending the program.
    rt::SetIoCheck(pc, false);
    const PathParts own = SplitPath(rt::ProgramPath(pc));
    // The default data file lies beside the program, whatever the current directory is:
    // C:\DB\JTPL2.EXE gives C:\DB\JTPL.DAT.
    Db(pc).dataPath = own.drive + own.dir + "JTPL" + ".DAT";
    for (const std::string& word : rt::Params(pc)) DbParseSwitch(pc, word);
    DbStartScreen(pc);
    while (Db(pc).quit == 0) DbMainTurn(pc);
    ExitScreen(pc);
    return 0;
}

// Switches are compared in upper case, so /m and /M are the same. Each mode switch overwrites
// forcedMode, so after "/M /C" the mode is 3.
void DbParseSwitch(Machine& pc, std::string_view word) {
    const std::string w = UpperAscii(std::string(word));
    DbSettings& db = Db(pc);
    if (w == "/LKSI") {
        // The video mode is asked for only after the attach has succeeded; if either test fails,
        // forcedMode stays as it was.
        if (exec::ExecAttach(pc, exec::ExecVariant::Database) && exec::ExecVideoMode(pc) == 1) db.forcedMode = 7;
    } else if (w == "/VER") {
        Print(pc, "Jotpile DataBase\nVersion 2.01     (Rev 1)\n");
        Print(pc, kNotice);
        rt::Halt(pc, 0);
    } else if (w == "/?") {
        for (const char* line : kUsage) Print(pc, line);
        rt::Halt(pc, 0);
    } else if (w == "/M") {
        db.forcedMode = 7;
    } else if (w == "/C") {
        db.forcedMode = 3;
    }
}

void DbStartScreen(Machine& pc) {
    DbSettings& db = Db(pc);
    DbCritInstall(pc);
    const uint8_t found = DbGetVideoMode(pc);
    // Must be saved before DbSetVideoMode below, since ExitScreen restores it.
    Shell(pc).startMode = found;
    ConInit(pc);
    ConCursor(pc, CursorShape::Hidden);
    // A forced mode wins. Otherwise the text modes 2, 3 and 7 are kept and anything else becomes
    // 3: found 7 stays 7, found 1 gives 3.
    const uint8_t mode = db.forcedMode >= 0 ? uint8_t(db.forcedMode) : found == 2 || found == 3 || found == 7 ? found : 3;
    DbSetVideoMode(pc, mode);
    // Asks which mode is really set instead of relying on the one requested. The colours must be
    // chosen before the areas below are cleared with them.
    if (DbGetVideoMode(pc) == 7) TakeMonoColours(db);
    ConInit(pc);
    // Setting the mode gives back the cursor the BIOS starts with.
    ConCursor(pc, CursorShape::Hidden);
    DbPutScreen(pc, kTitleScreen);
    Click(pc);
    if (CursorScan(DbReadKey(pc)) == kScanPgDn) DbViewWarranty(pc);
    ConClearArea(pc, 1, 1, 80, 25, uint8_t(db.outputColour));
    DbPutScreen(pc, kTopLine);
    DbPutScreen(pc, kBottomLine);
    ConClearArea(pc, 1, 20, 80, 20, kStartRowAttr);
    DbShowDataFile(pc);
    DbDrawStatusRow(pc);
    ConClearArea(pc, 1, 2, 80, 18, uint8_t(db.inputColour));
    DvDetect(pc);
    Shell(pc).input.clear();
}

void DbMainTurn(Machine& pc) {
    DbShellState& sh = Shell(pc);
    DbRowText(pc, 1, 49, kLabelAttr, "    \x1F Your Input \x1F  ");
    ConClearArea(pc, 1, 21, 80, 24, uint8_t(Db(pc).inputColour));
    ConWindow(pc, 2, 21, 80, 24);
    sh.lastKey = InpEdit(pc, sh.input, 1, 1, 5, 78, kInputMax);
    // Done before dispatch, so each command gets the line without trailing blanks.
    sh.input = TrimTrailingBlanks(sh.input);
    if (sh.lastKey == kKeyEsc) {
        Db(pc).quit = uint16_t(DbQuitPrompt(pc));
        // Leaves before the input is cleared, so when the quit prompt is declined the typed line
        // is still there on the next turn.
        return;
    }
    DbMoreReset(pc);
    DbSelectOutput(pc);
    DbDispatch(pc, sh.lastKey);
    // Help, the command list and the about box leave the typed line for the next turn. After any
    // other key it is cleared, and the data file's name is drawn again because F4 may have changed
    // it.
    if (sh.lastKey != kKeyF1 && sh.lastKey != kKeyF2 && sh.lastKey != kKeyF9) {
        sh.input.clear();
        DbShowDataFile(pc);
    }
}

void DbDispatch(Machine& pc, uint16_t key) {
    DbSettings& db = Db(pc);
    std::string& input = Shell(pc).input;
    switch (key) {
    case kKeyEnter:
    case kKeyPadEnter: Append(pc); break;
    case kKeyCtrlEnter: EditDelete(pc, 1); break;
    case kKeyCtrlD: EditDelete(pc, 0); break;
    case kKeyF1: DbViewHelp(pc); break;
    case kKeyF2: DbShowCommands(pc); break;
    case kKeyF3:
        // The result becomes the flag itself: 0 turns redirection off, anything else turns it on.
        // The status row is redrawn to match; F6 does the same for the log.
        db.resultsOn = uint16_t(RecSetResultsFile(pc, input));
        DbDrawStatusRow(pc);
        break;
    case kKeyF4: ChangeFile(pc); break;
    case kKeyF5: DbPrintFile(pc); break;
    case kKeyF6:
        db.logOn = uint16_t(RecSetLogFile(pc, input));
        DbRowText(pc, 25, 59, kLabelAttr, "");
        DbDrawStatusRow(pc);
        break;
    case kKeyF7: Search(pc, 1); break;
    case kKeyAltF7: Search(pc, 0); break;
    case kKeyF8: Sort(pc, 1); break;
    case kKeyAltF8: Sort(pc, 0); break;
    case kKeyF9: DbShowAbout(pc); break;
    case kKeyF10: RecListDir(pc, input); break;
    // DbMainTurn clears the input line after this beep too.
    default: DbBeep(pc); break;
    }
}

// BIOS function 0Fh returns the current mode in AL.
uint8_t DbGetVideoMode(Machine& pc) {
    machine::Regs r;
    r.SetAH(0x0F);
    pc.Intr(0x10, r);
    return r.AL();
}

void DbSetVideoMode(Machine& pc, uint8_t mode) {
    machine::Regs r;
    // The mode fills AL and leaves AH 0, the BIOS function that sets the mode; this also clears
    // the screen for modes such as 3 and 7.
    r.ax = mode;
    pc.Intr(0x10, r);
}

machine::ProgramInfo Jtpl2Program() {
    // Code and data in 64 KB; the heap takes the rest of memory for saved screens.
    return rt::Program("JTPL2", DbMain, 0x1000, 0x0100);
}

}  // namespace recdb
