// calchelp/shell.cpp: ABAXHELP's main program, its screens, the calculator's start and the error
// report.
#include "calchelp/shell.h"

#include <array>
#include <string>
#include <string_view>

#include "calchelp/pageout.h"
#include "calchelp/ui.h"
#include "calchelp/viewer.h"
#include "exec/exec.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/startup.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace calchelp {

namespace {

using machine::Machine;
using textkit::VidFillAttr;
using textkit::VidFillRect;
using textkit::VidWriteCentred;
using textkit::VidWriteStr;

// A half block draws its named half in the foreground colour and the rest in the background, so
// one cell carries two colours and an edge can run through its middle.
constexpr uint8_t kLowerHalf = 0xDC, kUpperHalf = 0xDF, kRightHalf = 0xDE, kLeftHalf = 0xDD;
constexpr uint8_t kExitError = 255;
constexpr uint8_t kWhiteOnBlack = 0x0F;   // the report is readable even before the palette is set
constexpr uint16_t kHeapParas = 0x1000;   // 64 KB: the rest of memory stays free for the calculator
constexpr std::string_view kCalculator = "abaxo.exe";

// The sum is a valid attribute only while the palette's background values share no bits with its
// foreground values.
uint8_t Attr(uint8_t fg, uint8_t bg) { return uint8_t(fg + bg); }

void Say(Machine& pc, std::string_view line) { rt::WriteLn(pc, rt::Output(pc), line); }

// Matches whole arguments in any letter case and passes over unknown ones. The last of the display
// switches wins: "/M /C" ends in colour. HelpMain sets mono from the adapter before this call, so
// a switch overrides the detected display.
void ReadSwitches(Machine& pc) {
    HelpFlags& f = Flags(pc);
    UiState& ui = Ui(pc);
    for (const std::string& arg : rt::Params(pc)) {
        const std::string s = textkit::StrUpper(arg);
        if (s == "/M") ui.mono = true;
        else if (s == "/C" || s == "/E" || s == "/V") ui.mono = false;
        else if (s == "/S") ui.silent = true;
        else if (s == "/VER") f.showVersion = true;
        else if (s == "/LKSI") f.underExecutive = true;
        else if (s == "/?") f.showSwitches = true;
        // "/NOMOUSE" is accepted like anything else: the program has no mouse support.
    }
}

// Runs after the switches, so what the executive says replaces them. A display value other than 1,
// 2 or 3 leaves mono as it was, but silent is set either way, which also overrides "/S". When
// attaching fails, nothing changes.
void TakeExecutiveSettings(Machine& pc) {
    UiState& ui = Ui(pc);
    if (!exec::ExecAttach(pc, exec::ExecVariant::HelpViewer, 0)) return;
    const uint16_t display = exec::ExecVideoMode(pc);
    if (display == 1) ui.mono = true;
    else if (display == 2 || display == 3) ui.mono = false;
    ui.silent = !exec::ExecSoundAllowed(pc);
    exec::ExecMouseAllowed(pc);
}

// The switch summary: a box with each switch name in red.
void SwitchScreen(Machine& pc) {
    const UiColours& c = Colours(pc);
    const uint8_t text = Attr(c.fgBlack, c.bgGrey), red = Attr(c.fgRed, c.bgGrey);
    VidFillRect(pc, 1, 1, 25, 80, Attr(c.fgWhite, c.bgBlack), ' ');
    UiShadowBox(pc, 3, 15, 19, 50, 2);
    VidWriteCentred(pc, 5, 20, 59, red, "Abaxo version 1.00");
    VidWriteCentred(pc, 7, 20, 59, text, "Help Program");
    VidWriteStr(pc, 10, 20, text, "Command switches:");
    struct Line {
        uint8_t row;
        std::string_view text;
        std::array<std::pair<uint8_t, uint8_t>, 3> names;   // column and width; width 0 ends
    };
    // The columns are screen columns, counted from the text's start at 24: in "/C, /E, or /V" the
    // names stand at offsets 0, 4 and 11, hence 24, 28 and 35. Rewording a line means moving its
    // pairs too. Unused pairs are zero and are skipped by their width.
    static constexpr Line kLines[] = {
        {12, "/M runs in monochrome mode", {{{24, 2}}}},
        {13, "/C, /E, or /V runs in color mode", {{{24, 2}, {28, 2}, {35, 2}}}},
        {14, "/S sets silent mode (Sound Off)", {{{24, 2}}}},
        {15, "/VER shows version number", {{{24, 4}}}},
        {16, "/? displays this information", {{{24, 2}}}},
    };
    for (const Line& l : kLines) {
        VidWriteStr(pc, l.row, 24, text, l.text);
        for (const auto& [col, width] : l.names) {
            if (width > 0) VidFillAttr(pc, l.row, col, 1, width, red);
        }
    }
}

// The codes are DOS error numbers as EXEC returns them; one without a text here is shown by its
// number, so the user can still report it.
std::string ExecFailure(uint16_t error) {
    switch (error) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 5: return "access denied";
    case 8: return "not enough memory";
    case 11: return "bad program file";
    default: return "DOS error " + std::to_string(error);
    }
}

// The calculator from the current directory, run once and not resident. Its path has one
// separator whether or not the directory is the root, and a failure to start it is said.
void RunCalculator(Machine& pc) {
    // "C:\" is used as it is, while "C:\HELP" gets a backslash before the program name is added.
    std::string path = rt::GetDir(pc, 0);
    if (path.empty() || path.back() != '\\') path += '\\';
    path += kCalculator;
    // The calls come in a pair around Exec: the first gives the child the interrupt vectors found
    // at start, the second brings back the runtime's own. The second stands before the error test
    // so that a failed start is undone as well.
    rt::SwapVectors(pc);
    const uint16_t error = rt::Exec(pc, path, "/n");
    rt::SwapVectors(pc);
    if (error == 0) return;
    // HelpMain has already given the cursor its starting shape for the calculator, so it is hidden
    // again just for the message box.
    UiSetCursor(pc, kCursorHidden);
    UiSpaceBox(pc, "Unable to start the calculator (" + std::string(kCalculator) + "): " + ExecFailure(error) + ".");
    UiSetCursor(pc, Flags(pc).cursorShape);
}

// These are Pascal run-time error numbers: low ones from DOS, 100 and up from file input and
// output, 150 and up from devices, 200 and up fatal. A code without a case falls to the general
// text, and the report prints the number in any event.
std::string_view ErrorMessage(uint16_t code) {
    switch (code) {
    case 2: return "File is missing.";
    case 3: return "Attempt was made to access nonexistent or illegally-named file path.";
    case 4: return "Too many files open at once; try upping FILES= line in CONFIG.SYS.";
    case 100: case 106: return "File has bad format.";
    case 101: return "Insufficient disk space for output file.";
    case 150: return "Attempt to write to write-protected disk.  Remove the protect tab.";
    case 152: case 154: case 156: case 157: case 158: return "Disk error: may be bad disk or problem with disk drive.";
    case 159: return "Printer out of paper.";
    case 202: case 203: return "Insufficient memory is available.";
    default: return "Unexpected error of unknown nature has occurred.";
    }
}

// Put back what the start changed before an ordinary end.
void Leave(Machine& pc) {
    rt::OnRunError(pc, nullptr);
    UiSetCursor(pc, Flags(pc).cursorShape);
}

}  // namespace

HelpFlags& Flags(Machine& pc) { return pc.State<HelpFlags>(); }

// After the black base fill the pieces tile the screen without overlap: bands on rows 2 to 15, 17
// to 19, 21 and 23, half-block stripes on 16, 20, 22 and 24. Rows 1 and 25 stay black, and the two
// names go on row 1. It wipes the whole screen, so it has to come before the window frame.
void HelpBackdrop(Machine& pc) {
    const UiColours& c = Colours(pc);
    const uint8_t band = Attr(c.fgGrey, c.bgBlue), stripe = Attr(c.fgLightBlue, c.bgBlack);
    VidFillRect(pc, 1, 1, 25, 80, Attr(c.fgGrey, c.bgBlack), ' ');
    VidFillRect(pc, 2, 1, 14, 80, band, ' ');
    for (const uint8_t row : {16, 20, 22, 24}) VidFillRect(pc, row, 1, 1, 80, stripe, kLowerHalf);
    VidFillRect(pc, 17, 1, 3, 80, band, ' ');
    for (const uint8_t row : {21, 23}) VidFillRect(pc, row, 1, 1, 80, band, ' ');
    VidWriteStr(pc, 1, 2, Attr(c.fgYellow, c.bgBlack), "Larkspire");
    VidWriteStr(pc, 1, 72, Attr(c.fgLightRed, c.bgBlack), "Abaxo");
}

// The frame takes columns 11 and 79 and the grey inside columns 12 to 78, 67 wide, which is the
// column and width given to HvRun. The top edge on row 2 has the band's blue as its background, so
// its upper half blends into the backdrop; a change of the band colour must be made here too.
void HelpWindowFrame(Machine& pc) {
    const UiColours& c = Colours(pc);
    VidFillRect(pc, 2, 11, 1, 69, Attr(c.fgBlack, c.bgBlue), kLowerHalf);
    VidFillRect(pc, 3, 12, 1, 67, Attr(c.fgWhite, c.bgGrey), kUpperHalf);
    VidFillRect(pc, 23, 12, 1, 67, Attr(c.fgDarkGrey, c.bgGrey), kLowerHalf);
    VidFillRect(pc, 3, 11, 21, 1, Attr(c.fgWhite, c.bgBlack), kRightHalf);
    VidFillRect(pc, 3, 79, 21, 1, Attr(c.fgDarkGrey, c.bgBlack), kLeftHalf);
    VidFillRect(pc, 4, 12, 19, 67, Attr(c.fgDarkGrey, c.bgGrey), ' ');
}

// The shape is one word, first scan line in the high byte and last in the low byte, and is split
// the same way to put it back. Under HelpMain this returns to the shape in force at the call, not
// to the one kept in Flags.
void HelpShowIntro(Machine& pc) {
    const uint16_t shape = textkit::VidGetCursorShape(pc);
    textkit::VidSetCursorShape(pc, 255, 255);
    HelpBackdrop(pc);
    HelpWindowFrame(pc);
    HvRun(pc, 3, 12, 20, 67, "abaxo.tll", "", "Continue", "continues", 0);
    textkit::VidSetCursorShape(pc, uint8_t(shape >> 8), uint8_t(shape));
}

void HelpShowGuide(Machine& pc) {
    HelpBackdrop(pc);
    HelpWindowFrame(pc);
    HvRun(pc, 3, 12, 20, 67, "abaxo.txt", "About Abaxo", "Done", "exits help", 0);
}

// A code above 0 does not come back from here, because the report ends in rt::Halt.
void HelpExitProc(Machine& pc, uint16_t code) {
    if (code > 0) HelpErrorReport(pc, code);
}

void HelpErrorReport(Machine& pc, uint16_t code) {
    VidFillRect(pc, 1, 1, 25, 80, kWhiteOnBlack, ' ');
    // The report goes through standard output, which writes at the cursor, so the cursor has to be
    // moved to the top of the cleared screen first.
    textkit::VidGotoRC(pc, 1, 1);
    // Two blank lines, the message, two blank lines: an empty view prints as a bare line end.
    for (const std::string_view line :
         {std::string_view(), std::string_view(), ErrorMessage(code), std::string_view(), std::string_view()}) {
        Say(pc, line);
    }
    Say(pc, "If you write or call us to report this error, please tell us that you");
    Say(pc, "encountered error # " + std::to_string(code) + " in Abaxo Install Program,");
    Say(pc, "version 1.00.");
    Say(pc, "");
    Say(pc, "It would help to tell something about what you were doing when the error");
    Say(pc, "occurred, and what system configuration you have.");
    Say(pc, "");
    rt::Write(pc, rt::Output(pc), "Press any key to continue...");
    uint8_t ch = 0;
    uint16_t scan = 0;
    UiReadKey(pc, ch, scan);
    // Halt skips the rest of HelpMain, so the cursor must be put back here.
    UiSetCursor(pc, Flags(pc).cursorShape);
    rt::Halt(pc, kExitError);
}

// The error hook goes in early and stays until each way out removes it. The result is 0 even when
// the calculator could not be started; RunCalculator has then told the user.
int HelpMain(Machine& pc) {
    HelpFlags& f = Flags(pc);
    UiState& ui = Ui(pc);
    textkit::VidDetectAsFound(pc);
    PageOutInit(pc);
    rt::OnRunError(pc, HelpExitProc);
    // The shape must be read before the cursor is hidden, or the hidden shape would be what gets
    // restored at the end.
    UiGetCursor(pc, f.cursorShape);
    UiSetCursor(pc, kCursorHidden);
    // Mono is settled in rising priority: adapter, switches, executive. The palette is chosen only
    // after that, so a later change of mono would come too late for UiSetColours.
    ui.mono = textkit::Video(pc).adapter == textkit::AdapterMono;
    ReadSwitches(pc);
    if (f.underExecutive && !f.showSwitches && !f.showVersion) TakeExecutiveSettings(pc);
    UiSetColours(pc);
    // Tested before "/?", so "/VER /?" prints the version alone.
    if (f.showVersion) {
        Say(pc, "");
        Say(pc, "Abaxo Help version 1.00  (Rev 1)");
        Leave(pc);
        return 0;
    }
    if (f.showSwitches) {
        SwitchScreen(pc);
        // Leaves the cursor below the summary, so that the DOS prompt does not write over it.
        textkit::VidGotoRC(pc, 23, 1);
        Leave(pc);
        return 0;
    }
    HelpShowIntro(pc);
    HelpShowGuide(pc);
    VidFillRect(pc, 1, 1, 25, 80, Attr(Colours(pc).fgGrey, Colours(pc).bgBlack), ' ');
    // Restored before the calculator starts, so that it finds the cursor as the user had it.
    UiSetCursor(pc, f.cursorShape);
    if (f.underExecutive) RunCalculator(pc);
    rt::OnRunError(pc, nullptr);
    return 0;
}

machine::ProgramInfo AbaxhelpProgram() { return rt::Program("ABAXHELP", HelpMain, 0x1000, 0, kHeapParas); }

}  // namespace calchelp
