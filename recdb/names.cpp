// recdb/names.cpp: checking and completing typed file names, the change-file, log-file and
// results-file commands.
#include "recdb/names.h"

#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/input.h"
#include "recdb/output.h"
#include "recdb/paths.h"
#include "recdb/records.h"
#include "recdb/screens.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

// Turns a typed name into the path of an existing file and stores it in the settings as data file,
// log file or search-results file. Each of the three commands hands a copy of its input to
// RecValidateName, which completes it through CompleteName and tries to open it; a failed open
// goes on to RecCreatePrompt, which can create the file. A path is stored only after these checks
// pass, so a refused name leaves the old one in force.
constexpr uint8_t kBusyAttr = 0xBF, kRowAttr = 0x3F;
// Tested against the whole typed text, so colon, dot and both slashes are left out: a path may
// hold them. The second set is for the bare name after SplitPath, where A.B.C leaves A.B and is
// refused for its dot.
constexpr std::string_view kBadInName = "? ,;=*+\"<>";
constexpr std::string_view kBadInNamePart = ":.? ,;=*/+\"<>";
// Stands in the message for the directory, whatever its length. The text then takes at most 16 + 2
// + 5 + 8 + 4 + 1 = 36 of the 37 columns from 25 to 61.
constexpr char kDirPlaceholder[] = "\\\xFA\xFA\xFA\\";

void InvalidBox(Machine& pc, const std::string& what) {
    DbMsgBox(pc, what + " contains", "invalid filename", "characters.");
}

void NoNameBox(Machine& pc) { DbMsgBox(pc, "You must supply a new", "file name for the", "Change File Command."); }

// The current directory of a drive (1 = A:) from its root, with its final backslash.
std::string CurrentDirectory(Machine& pc, uint8_t drive) {
    std::string dir = rt::GetDir(pc, drive);
    rt::IoResult(pc);
    // Cuts off the drive: C:\DATA becomes \DATA and below \DATA\. A text of two characters or
    // fewer counts as the root.
    dir = dir.size() > 2 ? dir.substr(2) : "\\";
    if (dir.empty() || dir.front() != '\\') dir.insert(0, "\\");
    if (dir.back() != '\\') dir += '\\';
    return dir;
}

// Steps 1-7 of the check: false when the name cannot be used (the reason is shown).
bool CompleteName(Machine& pc, std::string& name) {
    // Capitals come first because the drive arithmetic below counts from 'A'.
    name = UpperAscii(name);
    if (name.find_first_of(kBadInName) != std::string::npos) {
        InvalidBox(pc, name);
        return false;
    }
    PathParts p = SplitPath(name);
    // A path that ends in a backslash, in . or .., or that has only an extension such as .TXT
    // leaves no name.
    if (p.name.empty()) {
        NoNameBox(pc);
        return false;
    }
    if (p.name.find_first_of(kBadInNamePart) != std::string::npos) {
        InvalidBox(pc, p.name);
        return false;
    }
    // Only a typed drive is tested; C: gives 0x43 - 0x40 = 3. The box below appears only if no
    // critical error was pending.
    if (!p.drive.empty() && rt::DiskFree(pc, uint8_t(p.drive[0] - 0x40)) < 0) {
        if (!DbCritCheck(pc)) DbMsgBox(pc, "", p.drive + " is not a valid drive.", "");
        return false;
    }
    if (p.drive.empty()) p.drive = std::string(1, char('A' + rt::GetDrive(pc))) + ":";
    if (p.dir.empty()) p.dir = CurrentDirectory(pc, uint8_t(p.drive[0] - 'A' + 1));
    // DOS keeps eight characters of a name and three of an extension.
    p.name = p.name.substr(0, 8);
    // The extension carries its dot, so four characters are the dot and three more:
    // REPORT2024.TEXT becomes REPORT20.TEX.
    p.ext = p.ext.substr(0, 4);
    name = p.drive + p.dir + p.name + p.ext;
    // Measured after completion, since the added drive and directory can make a short name too
    // long.
    if (name.size() > kPathMax) {
        DbErrShowErrno(pc, kErrNoPath);
        return false;
    }
    return true;
}

// The "Are you sure" box for a log or results file that is the data file; true for yes.
bool ConfirmDataFile(Machine& pc, const char* second) {
    const auto saved = ConGetText(pc, 24, 8, 56, 13);
    DbPutScreenAt(pc, kMessageFrame, 24, 8);
    const ConView view = ConSaveView(pc);
    ConWindow(pc, 26, 9, 55, 12);
    ConTextAttr(pc, uint8_t(Db(pc).boxColour));
    ConSetScroll(pc, false);
    ConWrite(pc, "   Are you sure you want to\r\n");
    ConWrite(pc, second);
    ConWrite(pc, "   the end of the Current\r\n");
    ConWrite(pc, "   Data File?  (Y / N)");
    DbBeep(pc);
    DbReadKey(pc);
    ConRestoreView(pc, view);
    ConCursor(pc, CursorShape::Normal);
    ConSetScroll(pc, true);
    ConPutText(pc, 24, 8, 56, 13, saved);
    const char ch = char(LastKey(pc).ch);
    // Just N or n declines; another key counts as yes.
    return ch != 'N' && ch != 'n';
}

// Compares spelling without regard to case and does not resolve the paths, so it relies on both
// being written out the same way.
bool SameFile(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

// The file has to be opened to ask this; a name that cannot be opened counts as no device. An
// error left by the close is dropped so that it does not turn up in a later check.
bool IsDevice(Machine& pc, const std::string& path) {
    Stream s = StreamOpen(pc, path, StreamMode::Read);
    if (!s) return false;
    const bool device = StreamIsDevice(pc, *s);
    StreamClose(pc, s);
    DbCritDrop(pc);
    return device;
}

void ClearInputAndPause(Machine& pc) {
    DbClearInputArea(pc);
    ConCursor(pc, CursorShape::Normal);
    DbPause(pc);
}

}  // namespace

// Returns 1 when the file exists or was created, else 0. The name can be changed even when the
// result is 0, so callers pass a copy.
int RecValidateName(Machine& pc, std::string& name) {
    if (!CompleteName(pc, name)) return 0;
    Stream s = StreamOpen(pc, name, StreamMode::Read);
    if (s) return RecClose(pc, s);
    return RecCreatePrompt(pc, name);
}

// Has to follow the failed open directly, as it works from that open's error. Only a missing file
// brings up the question; other errors are shown and give 0, and so does the answer N.
int RecCreatePrompt(Machine& pc, const std::string& path) {
    if (DbCritCheck(pc)) return 0;
    if (ErrNo(pc) == kErrNoFile) {
        DbBeep(pc);
        const auto saved = ConGetText(pc, 30, 4, 49, 12);
        DbPutScreenAt(pc, kFileNotFound, 30, 5);
        char answer = 0;
        while (answer != 'Y' && answer != 'N') {
            DbReadKey(pc);
            answer = UpperAscii(char(LastKey(pc).ch));
        }
        ConPutText(pc, 30, 4, 49, 12, saved);
        if (answer == 'N') return 0;
        Stream s = StreamOpen(pc, path, StreamMode::Create);
        if (s) return RecClose(pc, s);
    }
    // Reached by an open that failed for another reason and by a create that failed; ErrNo belongs
    // to whichever came last.
    if (!DbCritCheck(pc)) DbErrShowErrno(pc, ErrNo(pc));
    return 0;
}

int RecChangeFile(Machine& pc, std::string_view input) {
    if (input.empty()) {
        NoNameBox(pc);
        return 0;
    }
    DbRowText(pc, 35, 59, kBusyAttr, "Changing files...");
    std::string name(input);
    if (RecValidateName(pc, name) == 0) return 0;
    // A device (CON, PRN, NUL ...) holds no records: reading CON would wait for the keyboard.
    if (IsDevice(pc, name)) {
        DbErrShowErrno(pc, kErrAccess);
        return 0;
    }
    Db(pc).dataPath = name;
    const PathParts p = SplitPath(name);
    DbRowText(pc, 25, 61, kRowAttr, "Current file is " + p.drive + kDirPlaceholder + p.name + p.ext + ".");
    return 1;
}

// The result is the on/off state that goes with the path: 0 for empty input, the old db.logOn when
// the name is refused or declined, 1 when the new path is stored. db.logOn itself is not written
// here.
int RecSetLogFile(Machine& pc, std::string_view input) {
    DbSettings& db = Db(pc);
    if (input.empty()) {
        DbMsgBox(pc, "", "Logging canceled", "");
        return 0;
    }
    DbRowText(pc, 25, 59, kRowAttr, "Setting Log File...");
    std::string name(input);
    if (RecValidateName(pc, name) == 0) {
        DbRowText(pc, 25, 59, kRowAttr, db.logOn != 0 ? "Log File is " + NameAndExt(db.logPath) : "Log NOT in effect");
        ClearInputAndPause(pc);
        return db.logOn;
    }
    if (SameFile(name, db.dataPath) && !ConfirmDataFile(pc, "   send all Log output to\r\n")) return db.logOn;
    db.logPath = name;
    DbRowText(pc, 25, 59, kRowAttr, "Log File is " + NameAndExt(name) + ".");
    ClearInputAndPause(pc);
    return 1;
}

// Hands back its state as RecSetLogFile does, with db.resultsOn as the old one.
int RecSetResultsFile(Machine& pc, std::string_view input) {
    DbSettings& db = Db(pc);
    if (input.empty()) {
        DbMsgBox(pc, "Search Redirection", "has been canceled.", "");
        return 0;
    }
    // Row 20 from column 25 to 61, which holds the longest of these texts.
    DbRowText(pc, 25, 61, kRowAttr, "Setting Search Results File...");
    ConGotoXY(pc, 1, 1);
    std::string name(input);
    if (RecValidateName(pc, name) == 0) {
        DbRowText(pc, 25, 61, kRowAttr,
                  db.resultsOn != 0 ? "Search File is " + NameAndExt(db.resultsPath) : "Search Redirection NOT in effect");
        DbPause(pc);
        DbRowText(pc, 25, 61, kRowAttr, "");
        return db.resultsOn;
    }
    if (SameFile(name, db.dataPath) && !ConfirmDataFile(pc, "   send Search Results to\r\n")) return db.resultsOn;
    DbRowText(pc, 25, 61, kRowAttr, "");
    db.resultsPath = name;
    DbRowText(pc, 25, 61, kRowAttr, "Search Results File is " + NameAndExt(name) + ".");
    // Keeps the message up for a moment, or until a key is waiting, before the row is cleared.
    DbPause(pc);
    DbRowText(pc, 25, 61, kRowAttr, "");
    return 1;
}

}  // namespace recdb
