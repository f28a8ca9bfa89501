// memo/notewell.cpp: NOTEWELL's start-up, switches, command loop and end.
#include "memo/notewell.h"

#include <algorithm>

#include "exec/exec.h"
#include "memo/dialogs.h"
#include "memo/document.h"
#include "memo/editbuf.h"
#include "memo/editor.h"
#include "memo/pickdir.h"
#include "memo/pickers.h"
#include "memo/texts.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "textkit/buttons.h"
#include "textkit/desktop.h"
#include "textkit/fields.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/print.h"
#include "textkit/timer.h"
#include "textkit/video.h"
#include "textkit/viewers.h"

namespace memo {

namespace {

using machine::Machine;
using namespace textkit;

// MsgBox's result is compared with these: kContinue lets changes go, kYes confirms quitting. Any
// other result means staying.
constexpr uint16_t kGoBack = 0x3042, kContinue = 0x184F, kYes = 0x1559;
constexpr uint8_t kDialogFill = 0x70, kDialogText = 0x7E, kDialogField = 0x17;
constexpr std::string_view kRevision = "16";

constexpr std::string_view kKeyBarLines[] = {"~F1~ HELP", "~F2~ WRITE", "~F3~ SAVE", "~F4~ LOAD", "~F5~ PRINT",
                                             "~F6~ MARGINS", "~ESC~ EXIT "};
// The list's size is worked out from the lines at compile time, so a label can be changed without
// adjusting a length.
constexpr auto kKeyBar = TextListOf<TextListBytes(kKeyBarLines)>(kKeyBarLines);

constexpr std::string_view kChangedLines[] = {"E4", "Your data has changed.", "You will lose your changes if you continue."};
constexpr std::string_view kQuitLines[] = {"01", "Are you sure you want to quit?"};
constexpr std::string_view kReturningLines[] = {"", "Returning to menu.", "Please wait."};
constexpr auto kChanged = TextListOf<TextListBytes(kChangedLines)>(kChangedLines);
constexpr auto kQuit = TextListOf<TextListBytes(kQuitLines)>(kQuitLines);
constexpr auto kReturning = TextListOf<TextListBytes(kReturningLines)>(kReturningLines);

std::string Titled(char button, std::string_view text) { return std::string(1, button) + std::string(text); }

// The about text's version line ("Version 2.00") and the notice line after it.
std::string AboutLine(int after) {
    const TextList about = AboutText();
    for (uint16_t i = 0; i < ListCount(about); ++i) {
        // The search leaves out the first letter, so "Version" and "version" both match.
        if (ListGet(about, i).find("ersion") == std::string::npos) continue;
        const std::string line = ListGet(about, uint16_t(i + after));
        // The line's first character is dropped. An empty line is returned as it is, because
        // substr(1) would throw on it.
        return line.empty() ? line : line.substr(1);
    }
    return {};
}

void Say(Machine& pc, std::string_view line) { rt::WriteLn(pc, rt::Output(pc), line); }

void Usage(Machine& pc) {
    for (const std::string& line :
         {std::string(), std::string("            Notewell"), "           " + AboutLine(0), std::string(), AboutLine(1),
          std::string(), std::string("This program requires 300K free memory."), std::string(),
          std::string(" /NOMOUSE - to force mouse off"), std::string(" /? - to access command line info"),
          std::string(" /G - to force 43/50 line mode on EGA/VGA"), std::string(" /VER - to access version info")}) {
        Say(pc, line);
    }
    Say(pc, "");
}

bool AnySwitch(Machine& pc, std::string_view sw) {
    for (const std::string& p : rt::Params(pc)) {
        if (MainHasSwitch(p, sw)) return true;
    }
    return false;
}

// Runs before any switch is looked at, so even /VER and /? come after it.
void StartUnits(Machine& pc) {
    rt::SetIoCheck(pc, false);
    InputInit(pc);
    VidInit(pc);
    TimerInit(pc);
    HintInit(pc);
    BtnInit(pc);
    MsgInit(pc);
    BannerInit(pc);
    FieldInit(pc);
    PickInit(pc);
    CalInit(pc);
    EdInit(pc);
    MemoInit(pc);
    PrnInit(pc);
    DeskSetKeyBar(pc, kKeyBar);
    TextSetAboutText(pc, AboutText());
    FieldSetHelpTexts(pc, TextEntryHelp(), LoadSaveHelp());
}

// ---- the command loop ----

bool& Changed(Machine& pc) { return EdState(pc).changed; }

// With unsaved changes: true when the user goes on regardless.
bool ChangesMayGo(Machine& pc) { return !Changed(pc) || MsgBox(pc, 0, 0, kChanged, true, false) == kContinue; }

// Clears the whole block, so that nothing of an earlier, longer document is left behind the lines
// of the next one. The buffer must have been allocated by then.
void ZeroBlock(Machine& pc) {
    const auto block = EditBufferView(pc);
    std::fill(block.begin(), block.end(), uint8_t(0));
}

// The last step of both Write and Load, reached only after a successful read. Setting loaded makes
// NextKey run the editor from then on and lets Save and Print work.
void Loaded(Machine& pc, const std::string& name) {
    Memo(pc).documentName = name;
    ZeroBlock(pc);
    MemoBuildEditBuffer(pc);
    EdReset(pc);
    Main(pc).loaded = true;
}

void Write(Machine& pc) {
    MainState& m = Main(pc);
    MemoUnit& memo = Memo(pc);
    std::string directory = memo.programDirectory;
    // A template named on the command line arrives here as a made-up F2 and is read without a
    // dialog, from the directory where it was found. Every later F2 asks about changes and shows
    // the picker.
    if (m.pendingAction == kKeyF2 && !memo.documentName.empty()) {
        memo.templateName = memo.documentName;
        directory = m.templateDirectory;
    } else {
        if (!ChangesMayGo(pc)) return;
        if (PickTemplate(pc, 0, 0, kDialogFill, kDialogText, "*.MTP", memo.programDirectory, memo.templateName,
                         Titled(kLoadTitle, "Load template file"), kPickSorted) != kKeyEnter) {
            return;
        }
    }
    // A nonzero result is a failure: Loaded is skipped, so the document name and the edit buffer
    // stay as they were.
    if (MemoReadFile(pc, directory, memo.templateName) != 0) return;
    // A document started from a template has no memo file yet, so the next save must not offer the
    // previous memo's name.
    memo.memoName.clear();
    Loaded(pc, memo.templateName);
}

void Save(Machine& pc) {
    if (!Main(pc).loaded) return;
    MemoUnit& memo = Memo(pc);
    if (PickFileDialog(pc, 0, 0, kDialogFill, kDialogText, "*.MMO", memo.memoDirectory, memo.memoName,
                       Titled(kSaveTitle, "Save memo file"), kPickSorted) == kKeyEnter) {
        // Edits live in the edit buffer, so they have to be stored in the document before it is
        // written.
        MemoStoreEditBuffer(pc);
        if (MemoWriteFile(pc, memo.memoDirectory, memo.memoName) == 0) {
            // Only a successful write renames the document and clears the changed flag; after a
            // failure the user is still warned before losing the edits.
            memo.documentName = memo.memoName;
            Changed(pc) = false;
        }
    }
    // Runs after a cancelled dialog or a failed write too, so the editor gets a freshly built
    // buffer in each case.
    MemoBuildEditBuffer(pc);
}

void Load(Machine& pc) {
    MainState& m = Main(pc);
    MemoUnit& memo = Memo(pc);
    bool ask = true;
    // A memo named on the command line is tried once without a dialog. If that fails, nothing is
    // loaded yet and the loop goes on with the dialog.
    if (m.pendingAction == kKeyF4) {
        memo.memoName = memo.documentName;
        ask = false;
    } else if (!ChangesMayGo(pc)) {
        return;
    }
    for (;;) {
        if (ask && PickFileDialog(pc, 0, 0, kDialogFill, kDialogText, "*.MMO", memo.memoDirectory, memo.memoName,
                                  Titled(kLoadTitle, "Load memo file"), kPickSorted) != kKeyEnter) {
            // Cancelling with nothing loaded is allowed: the command loop then sets kNoDocument
            // and NextKey waits for a key.
            return;
        }
        if (MemoReadFile(pc, memo.memoDirectory, memo.memoName) == 0) return Loaded(pc, memo.memoName);
        // Until something is loaded, a failed load offers the file dialog again.
        if (m.loaded) return;
        ask = true;
    }
}

void Print(Machine& pc) {
    if (!Main(pc).loaded) return;
    MemoUnit& memo = Memo(pc);
    if (PrintDestDialog(pc, 0, 0, kDialogFill, kDialogText, Titled(kOkTitle, "Print Destination")) == kKeyEsc) return;
    // A file name is asked for only when printing to disk; cancelling there gives up the whole
    // print.
    if (Document(pc).settings.destination == kToDiskFile &&
        PickFileDialog(pc, 0, 0, kDialogFill, kDialogText, "*.TXT", memo.memoDirectory, memo.exportName,
                       Titled(kSaveTitle, "Save to text file"), kPickWithExtension | kPickSorted) != kKeyEnter) {
        return;
    }
    MsgSetFileName(pc, memo.exportName);
    // As in Save, the document must take over the edits before it is used, and the buffer is built
    // again afterwards.
    MemoStoreEditBuffer(pc);
    MemoPrint(pc, memo.memoDirectory, memo.exportName);
    MemoBuildEditBuffer(pc);
}

// Only these six values count as a change of the document. Choosing another print destination, for
// example, does not mark it changed.
bool SameSettings(const PrinterSettings& a, const PrinterSettings& b) {
    return a.cpi == b.cpi && a.lpi == b.lpi && a.topMargin == b.topMargin && a.bottomMargin == b.bottomMargin &&
           a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin;
}

void Margins(Machine& pc) {
    // A copy, not a reference: the dialog changes the settings in place, and the old values are
    // needed for the comparison.
    const PrinterSettings before = Document(pc).settings;
    if (PrinterInfoDialog(pc, 0, 0, kDialogFill, kDialogText, kDialogField, Titled(kOkTitle, "Printer Information")) ==
        kKeyEsc) {
        return;
    }
    // New margins are a change of the document; rebuilding it is none.
    const bool changed = Changed(pc) || !SameSettings(before, Document(pc).settings);
    // The edits go into the document first and the buffer is then built from it; the other way
    // round, the rebuild would replace edits not yet stored.
    MemoStoreEditBuffer(pc);
    MemoBuildEditBuffer(pc);
    EdReset(pc);
    // Set last, so that whatever the rebuild and EdReset leave in the flag is overridden.
    Changed(pc) = changed;
    Document(pc).rewrapPending = true;
}

void About(Machine& pc) {
    VidFillAttr(pc, 1, 1, 1, uint8_t(Video(pc).columns - 1), 0x08);
    MsgSetFileName(pc, "Notewell 2.0 about text");
    HelpView(pc, AboutText(), Main(pc).aboutTop);
}

// Esc: true to quit.
bool Quit(Machine& pc) {
    // Just one question is asked: the warning about lost changes stands in for the plain one about
    // quitting.
    if (Changed(pc)) return MsgBox(pc, 0, 0, kChanged, true, false) == kContinue;
    return MsgBox(pc, 0, 0, kQuit, true, false) == kYes;
}

// One command; false when it ends the loop.
bool Dispatch(Machine& pc, uint16_t key) {
    // Keys without a command, 0 among them, do nothing and keep the loop going.
    switch (key) {
    case kKeyF1:
        MsgSetFileName(pc, "Notewell 2.0 help text");
        HelpView(pc, HelpText(), Main(pc).helpTop);
        break;
    case kKeyF2: Write(pc); break;
    case kKeyF3: Save(pc); break;
    case kKeyF4: Load(pc); break;
    case kKeyF5: Print(pc); break;
    case kKeyF6: Margins(pc); break;
    case kKeyF9: About(pc); break;
    case kKeyEsc: return !Quit(pc);
    default: break;
    }
    return true;
}

uint16_t NextKey(Machine& pc) {
    MainState& m = Main(pc);
    int16_t col = 0, row = 0;
    // On the first pass the start-up action is handed out as if its key had been pressed. The loop
    // resets pendingAction after each command, so this happens once; kNoDocument matches neither
    // key and leads to a real wait.
    if (m.pendingAction == kKeyF2 || m.pendingAction == kKeyF4) return m.pendingAction;
    if (m.loaded) return EdRun(pc, col, row);
    return EdWaitInput(pc, col, row, true, true);
}

// Must run after the desktop is drawn and the line mode is set, since it copies the row that is
// last on the screen at that moment. RestoreBottomRow relies on the copy.
void SaveBottomRow(Machine& pc) {
    MainState& m = Main(pc);
    const VideoState& v = Video(pc);
    m.bottomRowSize = VidSaveSize(1, v.columns);
    m.bottomRow = rt::GetMem(pc, m.bottomRowSize);
    VidSaveRect(pc, v.rows, 1, 1, v.columns, rt::HeapView(pc, m.bottomRow, m.bottomRowSize));
}

void RestoreBottomRow(Machine& pc) {
    const MainState& m = Main(pc);
    VidRestoreRect(pc, Video(pc).rows, 1, rt::HeapView(pc, m.bottomRow, m.bottomRowSize));
}

void Finish(Machine& pc) {
    const MainState& m = Main(pc);
    const VideoState& v = Video(pc);
    // The shape holds two bytes, high one first: 0x0607 would be passed as 6 and 7.
    VidSetCursorShape(pc, uint8_t(m.cursorShape >> 8), uint8_t(m.cursorShape));
    // Under the executive the screen is not cleared and the line mode not put back; only the
    // message is shown.
    if (exec::ExecAttach(pc, exec::ExecVariant::MemoEditor, 0)) {
        MsgBox(pc, 0, 0, kReturning, false, false);
        return;
    }
    VidFillRect(pc, 1, 1, v.rows, v.columns, 0x07, ' ');
    VidGotoRC(pc, 1, 1);
    // The mode is restored only if /G changed it here and the screen had 25 rows before; a screen
    // already in another mode is left alone.
    if (m.lines50 && m.rowsBefore == 25) VidRestoreMode(pc);
}

}  // namespace

MainState& Main(Machine& pc) { return pc.State<MainState>(); }

TextList KeyBarLabels() { return kKeyBar; }

std::string VersionLine(Machine&) { return "Notewell   " + AboutLine(0) + "    (Rev " + std::string(kRevision) + ")"; }

// Several switches may be run together: "/G/NOMOUSE" holds "/G" because a "/" follows it, while
// "/GX" does not. Only the parameter is put in upper case, so sw must be given in upper case.
bool MainHasSwitch(std::string_view parameter, std::string_view sw) {
    const std::string p = StrUpper(parameter);
    // The search goes on after a rejected match, so "/GX/G" still holds "/G" at its end.
    for (size_t at = p.find(sw); at != std::string::npos; at = p.find(sw, at + 1)) {
        const size_t after = at + sw.size();
        if (after == p.size() || p[after] == '/') return true;
    }
    return false;
}

void MainReadSwitches(Machine& pc) {
    MemoUnit& memo = Memo(pc);
    // Has to be set before MainCommandLineFile and the template picker, which both use it.
    memo.programDirectory = rt::ProgramDir(pc);
    if (AnySwitch(pc, "/NOMOUSE")) Input(pc).mousePresent = false;
    // The order of the tests matters: the executive is asked about the mouse only after attaching
    // to it has worked.
    if (AnySwitch(pc, "/LKSI") && exec::ExecAttach(pc, exec::ExecVariant::MemoEditor, 0) && exec::ExecMouseBarred(pc)) {
        Input(pc).mousePresent = false;
    }
}

std::string MainCommandLineFile(Machine& pc) {
    MemoUnit& memo = Memo(pc);
    MainState& m = Main(pc);
    std::string name;
    for (const std::string& p : rt::Params(pc)) {
        // The first parameter without a "/" is the file; later ones are ignored.
        if (p.find('/') == std::string::npos) {
            name = StrUpper(p);
            break;
        }
    }
    if (const size_t slash = name.rfind('\\'); slash != std::string::npos) {
        const std::string full = PickFullPath(pc, name);
        const size_t last = full.rfind('\\');
        // The directory keeps its closing backslash, because names are appended to it directly:
        // "C:\MEMOS\A.MMO" splits into "C:\MEMOS\" and "A.MMO".
        memo.memoDirectory = full.substr(0, last + 1);
        name = full.substr(last + 1);
    }
    // A DOS file name has at most twelve characters.
    name = StrStrip(name, '*').substr(0, 12);
    if (name == ".") name.clear();
    // With both files there, the memo wins over the template. With neither, the name stays without
    // an extension, and the command loop treats it as a memo.
    if (!name.empty() && name.find('.') == std::string::npos) {
        if (PickFileExists(pc, memo.memoDirectory + name + ".MMO")) name += ".MMO";
        else if (PickFileExists(pc, memo.memoDirectory + name + ".MTP")) name += ".MTP";
    }
    // A template is read where it was found: beside the memos, or else with the program.
    m.templateDirectory = PickFileExists(pc, memo.memoDirectory + name) ? memo.memoDirectory : memo.programDirectory;
    return name;
}

void MainCommandLoop(Machine& pc) {
    MainState& m = Main(pc);
    MemoUnit& memo = Memo(pc);
    // Comes first because ZeroBlock and everything the editor does work on this block.
    memo.editBuffer = rt::GetMem(pc, kBlockSize);
    ZeroBlock(pc);
    PointerHide(pc);
    TextProductName(pc);
    memo.documentName = MainCommandLineFile(pc);
    // "A.MMO" starts with F4 and "A.MTP" with F2. Without a name it is also F2, and Write then
    // opens the template picker.
    m.pendingAction = !memo.documentName.empty() && memo.documentName.find(".MTP") == std::string::npos ? kKeyF4 : kKeyF2;
    Changed(pc) = false;
    SaveBottomRow(pc);
    for (bool going = true; going;) {
        uint16_t key = NextKey(pc);
        if (Editor(pc).insideShape) EdTogglePointer(pc);
        // Codes 1 to 3 are not commands themselves: DeskKeyHit turns them into a key of the key
        // bar, or 0 when none was hit.
        if (key >= 1 && key <= 3) {
            key = DeskKeyHit(pc);
            if (key != 0) DeskKeyPressKey(pc, key);
        }
        going = Dispatch(pc, key);
        // Ends the start-up action after its one turn, so a later F2 or F4 goes through its
        // dialog.
        m.pendingAction = m.loaded ? 0 : kNoDocument;
        RestoreBottomRow(pc);
        DeskParkCursor(pc);
    }
}

int MainProgram(Machine& pc) {
    StartUnits(pc);
    // The information switches end the program before the desktop is drawn or the edit buffer
    // allocated.
    if (AnySwitch(pc, "/VER")) {
        Say(pc, VersionLine(pc));
        return 0;
    }
    if (AnySwitch(pc, "/?") || AnySwitch(pc, "/H")) {
        Usage(pc);
        return 0;
    }
    MainReadSwitches(pc);
    MainState& m = Main(pc);
    m.cursorShape = Video(pc).savedCursorShape;
    if (AnySwitch(pc, "/G") && Video(pc).adapter > AdapterMcga) {
        m.lines50 = true;
        // The row count must be noted before the switch, as Finish needs the old one.
        m.rowsBefore = Video(pc).rows;
        VidSetLines50(pc);
        // Detecting again after the switch refreshes the video state, from which the notice, the
        // window and the saved bottom row are placed.
        VidDetect(pc);
    }
    PointerSetShape(pc, PointerDiamond);
    const uint8_t rows = Video(pc).rows;
    NoticeView(pc, NoticeText(), TextRectPlace(pc, 11, 0, uint8_t(rows - 14), 76), 3);
    // The main window: row 3, column 3, rows - 5 high and 75 wide.
    DesktopRect(pc) = TextRect{3, 3, uint8_t(rows - 2), 78};
    // The editor takes its window from the desktop, and its view size follows: 25 rows give a
    // bottom of 23.
    Editor(pc).window = DesktopRect(pc);
    DeskDraw(pc, DesktopRect(pc));
    MainCommandLoop(pc);
    Finish(pc);
    return 0;
}

// The code and data size is in paragraphs of 16 bytes: 0x1800 is 6144, and 6144 * 16 = 98304
// bytes, the 96 KB.
machine::ProgramInfo NotewellProgram() {
    // Its code and data take 96 KB; the heap needs room for the edit buffer and the pickers' lists.
    return rt::Program("NOTEWELL", MainProgram, 0x1800, 0x2000);
}

}  // namespace memo
