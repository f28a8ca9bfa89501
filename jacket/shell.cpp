// jacket/shell.cpp: SLEEVIX2 from start to end: start-up and switches, the colour setting from
// the executive, the fixed screen, the credits and About boxes, the menu loop and the goodbye.
#include "jacket/shell.h"

#include "exec/exec.h"
#include "jacket/credits.h"
#include "jacket/filelist.h"
#include "jacket/guide.h"
#include "jacket/jacket.h"
#include "jacket/keys.h"
#include "jacket/lineedit.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/startup.h"
#include "textkit/strings.h"
#include "textkit/timer.h"
#include "textkit/video.h"

namespace jacket {

using machine::Machine;

namespace {

// Starts the program, settles the colours, and runs the menu until Quit is confirmed. ShellMain
// sets up the parts, shows the credits, then passes each item from MenuBarRun to RunItem.
// ShellState carries the titles, colour flag, palette and current item between them. ShellStartup
// has to run before anything is drawn in palette colours, because it picks the palette, and
// ShellVersionInit before it, because /VER and /? print those names.
constexpr int kCreditsSeconds = 120;

void Say(Machine& pc, std::string_view line) { rt::WriteLn(pc, rt::Output(pc), line); }

// Gives "Sleevix II Version 1.01 [Rev 1]" once ShellVersionInit has filled the names.
std::string VersionLine(Machine& pc) {
    const ShellState& sh = Shell(pc);
    return sh.productName + " Version " + sh.version + " " + sh.revision;
}

void ShowVersion(Machine& pc) {
    const Credits c = CreditLines();
    Say(pc, VersionLine(pc));
    for (const auto line : c.author) Say(pc, line);
    for (const auto line : c.notice) Say(pc, line);
}

void ShowUsage(Machine& pc) {
    const Credits c = CreditLines();
    Say(pc, VersionLine(pc));
    Say(pc, std::string(c.author[0]) + " " + std::string(c.author[1]));
    Say(pc, "");
    Say(pc, c.last);
    Say(pc, "");
    Say(pc, "Command Switches:");
    Say(pc, "");
    Say(pc, "  /M          Force monochrome mode.");
    Say(pc, "  /VER        Program name and version number.");
    Say(pc, "  /?          Command line switch summary. (This screen)");
    Say(pc, "");
}

void ClearScreen(Machine& pc) { textkit::VidFillRect(pc, 1, 1, 25, 80, 0x07, ' '); }

// The lines of the credits box from row 8; the About box has one more row and its own last lines.
void DrawCredits(Machine& pc, uint8_t height) {
    const ShellPalette& pal = Palette(pc);
    const Credits c = CreditLines();
    auto centred = [&pc](uint8_t row, uint8_t attr, std::string_view s) { textkit::VidWriteCentred(pc, row, 18, 58, attr, s); };
    textkit::VidBox(pc, 8, 17, height, 42, pal.creditFrame, pal.creditFrame, kDoubleFrame);
    centred(9, pal.creditProduct, Shell(pc).productName);
    for (uint8_t i = 0; i < 2; ++i) centred(uint8_t(11 + i), pal.creditFrame, c.author[i]);
    for (uint8_t i = 0; i < 3; ++i) centred(uint8_t(13 + i), pal.creditNotice, c.notice[i]);
    for (uint8_t i = 0; i < 2; ++i) centred(uint8_t(16 + i), pal.creditProduct, c.service[i]);
}

// Counts within the hour only, so it falls back to 0 after 3599; waits measured with it must be
// shorter than an hour.
int SecondsOfHour(Machine& pc) {
    const rt::DosTime t = rt::GetTime(pc);
    return t.minute * 60 + t.second;
}

// A key, or two minutes by the clock, whichever comes first.
void AwaitKeyOrTimeout(Machine& pc) {
    const int start = SecondsOfHour(pc);
    for (;;) {
        if (KbdKeyWaiting(pc)) {
            // Takes the key out, so that the menu does not act on it as well.
            KbdReadShared(pc);
            return;
        }
        // Adding 3600 before the remainder covers the turn of the hour: from 3550 to 70 is (70 -
        // 3550 + 3600) % 3600 = 120, which ends the wait.
        if ((SecondsOfHour(pc) - start + 3600) % 3600 >= kCreditsSeconds) return;
    }
}

void RunItem(Machine& pc, uint8_t item, bool& quit) {
    switch (item) {
    case kItemReadDir: ListReadDir(pc); break;
    case kItemSelect: ListSelect(pc); break;
    case kItemPrint: JacketOptionsDialog(pc); break;
    case kItemClear: ListClear(pc); break;
    case kItemHelp: GuideView(pc, kGuideMain); break;
    case kItemAbout: ShellAboutBox(pc); break;
    // Quit lands here. Only Y sets quit; N or Esc leads back to the menu.
    default:
        ShellMessageBox(pc, {" QUIT : Are you sure?  "}, kMsgYesNo, kMessageColour);
        quit = Keys(pc).ch == 'Y';
        break;
    }
}

// A failed printer write ends the run through the I/O check: the report goes on a clear screen.
void ClearForReport(Machine& pc, uint16_t) {
    ClearScreen(pc);
    ShellCursorSet(pc, Cursor(pc).normal);
    textkit::VidGotoRC(pc, 1, 1);
}

}  // namespace

ShellState& Shell(Machine& pc) { return pc.State<ShellState>(); }

// The order matters: the video set-up comes before ShellStartup, which reads the video segment,
// and the guide's text is loaded before its sections are indexed.
int ShellMain(Machine& pc) {
    textkit::VidInit(pc);
    textkit::TimerInit(pc);
    JacketOpenPrinter(pc);
    ShellVersionInit(pc);
    JacketInit(pc);
    GuideLoadText(pc);
    GuideIndexSections(pc);
    ShellStartup(pc);
    // Set once ShellCursorInit has run in ShellStartup, as the handler uses the cursor shapes.
    rt::OnRunError(pc, ClearForReport);
    ShellDrawFrame(pc);
    ShellCreditsBox(pc);
    ShellState& sh = Shell(pc);
    for (bool quit = false; !quit;) {
        const uint8_t item = MenuBarRun(pc, sh.currentItem);
        // Kept so that the bar opens again on the item last chosen.
        sh.currentItem = item;
        RunItem(pc, item, quit);
    }
    ShellCursorSet(pc, Cursor(pc).normal);
    // Started with /LKSI, the program leaves a "Please Wait" box on the screen instead of the
    // goodbye.
    if (ShellSwitchGiven(pc, "/LKSI")) ShellMessageBox(pc, {"Returning to Menu"}, kMsgPleaseWait, kMessageColour);
    else ShellThanks(pc);
    return 0;
}

machine::ProgramInfo SleevixProgram() {
    // Code, the guide's lines and the entry table; the heap holds the entries.
    return rt::Program("SLEEVIX2", ShellMain, 0x1A00);
}

void ShellVersionInit(Machine& pc) {
    ShellState& sh = Shell(pc);
    sh.productName = "Sleevix II";
    sh.version = "1.01";
    sh.revision = "[Rev 1]";
}

void ShellStartup(Machine& pc) {
    ShellState& sh = Shell(pc);
    // /VER and /? come before the screen is cleared: they write plain lines to the output and end
    // the run.
    if (ShellSwitchGiven(pc, "/VER")) {
        ShowVersion(pc);
        rt::Halt(pc, 0);
    }
    if (ShellSwitchGiven(pc, "/?")) {
        ShowUsage(pc);
        rt::Halt(pc, 0);
    }
    ClearScreen(pc);
    // 0xB800 is the segment of colour text memory; any other counts as monochrome until the
    // switches below are looked at.
    sh.colour = textkit::Video(pc).videoSegment == 0xB800;
    ShellCursorInit(pc);
    // In the order of the item numbers from 1. The first letters act as keys on the menu bar, so
    // two titles sharing one would need a second press to reach the other.
    sh.menuTitles = {"ReadDir", "Select", "Print", "Clear", "Help", "About", "Quit"};
    sh.currentItem = kItemReadDir;
    ListInit(pc);
    LineEdit(pc).pathFilter = false;
    LineEdit(pc).maskFilter = false;
    const bool underMenu = ShellSwitchGiven(pc, "/LKSI");
    // Attached twice when the executive reports colour, as each test asks for it again.
    if (ShellSwitchGiven(pc, "/M") || (underMenu && exec::ExecAttach(pc, exec::ExecVariant::JacketPrinter) &&
                                       exec::ExecVideoMode(pc) == 1)) {
        sh.colour = false;
    } else if (underMenu && exec::ExecAttach(pc, exec::ExecVariant::JacketPrinter) && exec::ExecVideoMode(pc) != 1) {
        sh.colour = true;
    }
    // Comes last, since the palette is chosen by the final colour setting.
    ShellSetPalette(pc);
}

// Compares whole parameters and ignores their case: "/ver" matches "/VER" but "/VERX" does not. sw
// itself must be given in upper case.
bool ShellSwitchGiven(Machine& pc, std::string_view sw) {
    for (const std::string& p : rt::Params(pc)) {
        if (textkit::StrUpper(p) == sw) return true;
    }
    return false;
}

// The palette is a copy, so a later change of sh.colour shows only after another call.
void ShellSetPalette(Machine& pc) {
    ShellState& sh = Shell(pc);
    sh.palette = sh.colour ? kColourPalette : kMonoPalette;
}

void ShellDrawFrame(Machine& pc) {
    const ShellPalette& pal = Palette(pc);
    ClearScreen(pc);
    textkit::VidFillAttr(pc, 2, 1, 2, 80, pal.rowsBase);
    textkit::VidWriteStr(pc, 1, 1, pal.title, textkit::StrPadRight("  LARKSPIRE", ' ', 18));
    // 63 cells from column 18 end exactly at column 80.
    textkit::VidWriteStr(pc, 1, 18, pal.title, textkit::StrPadLeft("SLEEVIX II  ", ' ', 63));
    ShellDrawStatus(pc);
    textkit::VidFillAttr(pc, 25, 1, 1, 80, pal.row25Base);
    textkit::VidFillRect(pc, 25, 1, 1, 80, pal.hint[0], ' ');
}

void ShellCreditsBox(Machine& pc) {
    SavedRect saved;
    // Must cover the same place and size as the box DrawCredits draws, here 12 rows by 42 columns.
    saved.Save(pc, 8, 17, 12, 42);
    DrawCredits(pc, 12);
    textkit::VidWriteCentred(pc, 18, 18, 58, Palette(pc).creditLast, CreditLines().last);
    textkit::SndTwoTone(pc);
    AwaitKeyOrTimeout(pc);
    saved.Restore(pc, 8, 17);
    HintBar(pc, kHintMenu);
}

void ShellAboutBox(Machine& pc) {
    SavedRect saved;
    saved.Save(pc, 8, 17, 13, 42);
    DrawCredits(pc, 13);
    textkit::VidWriteCentred(pc, 19, 18, 58, Palette(pc).creditLast, "Press F9 for Warranty Information.");
    HintBar(pc, kHintAbout);
    uint8_t scan = 0;
    do {
        scan = KbdReadShared(pc);
    } while (scan != kScanEsc && scan != kScanF9);
    // The box is taken away before the guide opens, so it is not left behind when the warranty
    // text closes.
    saved.Restore(pc, 8, 17);
    HintBar(pc, kHintMenu);
    if (scan == kScanF9) {
        GuideView(pc, kGuideWarranty);
        HintBar(pc, kHintMenu);
    }
}

void ShellThanks(Machine& pc) {
    ClearScreen(pc);
    textkit::VidWriteCentred(pc, 12, 1, 80, 0x07, " Thanks for using SLEEVIX II! ");
    textkit::VidGotoRC(pc, 13, 1);
    // Holds the message on the screen for a moment before the program ends.
    textkit::TimerDelay(pc, 750);
    ShellCursorSet(pc, Cursor(pc).normal);
}

}  // namespace jacket
