// recdb/status.cpp: the status row with the log and results files, and the data file's name.
#include "recdb/console.h"
#include "recdb/names.h"
#include "recdb/paths.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

constexpr uint8_t kRowAttr = 0x3F, kNameAttr = 0xBF, kNoneAttr = 0x38;

void NameOrNone(Machine& pc, bool on, const std::string& path) {
    ConTextAttr(pc, on ? kNameAttr : kNoneAttr);
    ConWrite(pc, on ? NameAndExt(path) : "(NONE)");
}

}  // namespace

void DbDrawStatusRow(Machine& pc) {
    const DbSettings& db = Db(pc);
    // Drawing the row changes the window, cursor and colours, so the caller's view is saved here
    // and put back at the end.
    const ConView view = ConSaveView(pc);
    ConClearArea(pc, 1, 19, 80, 19, kRowAttr);
    ConWrite(pc, " Log File: ");
    NameOrNone(pc, db.logOn != 0, db.logPath);
    // 6 is the length of "(NONE)". The label has 21 characters, so starting at 59 - n makes the
    // name end in column 79: for n = 8 the label starts at 51 and the name at 72.
    const int n = db.resultsOn != 0 ? int(NameAndExt(db.resultsPath).size()) : 6;
    ConGotoXY(pc, 59 - n, 1);
    ConTextAttr(pc, kRowAttr);
    ConWrite(pc, "Search Results File: ");
    NameOrNone(pc, db.resultsOn != 0, db.resultsPath);
    ConRestoreView(pc, view);
}

void DbShowDataFile(Machine& pc) {
    const std::string name = NameAndExt(Db(pc).dataPath);
    ConClearArea(pc, 50, 20, 80, 20, uint8_t(Db(pc).fileNameColour));
    // Right-aligns the text in the 31-column window: "Data File: " takes 11 columns, so an
    // 8-character name starts the text at 12 and ends it at 30.
    ConGotoXY(pc, 20 - int(name.size()), 1);
    ConSetScroll(pc, false);
    ConWrite(pc, "Data File: " + name);
    ConSetScroll(pc, true);
}

}  // namespace recdb
