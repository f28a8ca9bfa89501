// recdb/listdir.cpp: the directory listing (F10), one line an entry under a heading that stays.
#include <cstdio>
#include <string>

#include "platform/runtime/dir.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/names.h"
#include "recdb/output.h"
#include "recdb/records.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

constexpr char kHeading[] = "File Name   Attribute    Size       Date       Time";
constexpr char kNoneFound[] = "No matching files found";
constexpr size_t kPatternMax = 127;   // what DOS takes as one path
constexpr int kHeadingScrolled = 15;  // entries after which the heading stands on the top row

// Two digits of a field printed with %2d (or the last two of a wider one) get their leading 0.
void LeadingZero(std::string& line, size_t at) {
    if (line[at] == ' ') line[at] = '0';
}

// The listing's own window: the heading stays on row 2 once it got there, the entries scroll.
struct Listing {
    int listed = 0;
    int threshold = 16;
    Stream log;
};

// One entry; false when the user ended the listing with Esc.
bool ListEntry(Machine& pc, Listing& l, const rt::SearchRec& found) {
    if (l.listed == kHeadingScrolled) {
        ConWindow(pc, 2, 3, 80, 18);
        ConGotoXY(pc, 1, 16);
        l.threshold = 14;
    }
    if ((found.attr & rt::kAttrVolume) != 0) return true;
    const std::string line = RecListLine(found.name, found.attr, found.size, found.date, found.time);
    if (l.log && RecWriteLine(pc, *l.log, line) == 0) {
        DbMsgBox(pc, "Output Logging Canceled", "due to an error writing", "to the Log File.");
        StreamClose(pc, l.log);
        DbCritDrop(pc);
    }
    if (DbOutWrapped(pc, line, 77, 77, l.threshold) != 0) return false;
    ++l.listed;
    return true;
}

}  // namespace

std::string RecListLine(const std::string& name, uint8_t attributes, uint32_t size, uint16_t date, uint16_t time) {
    const int day = date & 0x1F, month = (date >> 5) & 0x0F, year = 1980 + (date >> 9);
    const int hour = time >> 11, minute = (time >> 5) & 0x3F, second = (time & 0x1F) * 2;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-17s%12lu%5d-%2d-%4d%4d:%2d:%2dA", name.substr(0, 17).c_str(),
                  static_cast<unsigned long>(size), month % 100, day % 100, year % 10000, hour12, minute % 100,
                  second % 100);
    std::string line = buf;
    if ((attributes & rt::kAttrArchive) != 0) line[15] = 'A';
    if ((attributes & rt::kAttrHidden) != 0) line[16] = 'H';
    if ((attributes & rt::kAttrSystem) != 0) line[17] = 'S';
    if ((attributes & rt::kAttrReadOnly) != 0) line[18] = 'R';
    if ((attributes & rt::kAttrDirectory) != 0) line.replace(20, 11, "<DIRECTORY>");
    for (const size_t at : {32u, 35u, 44u, 47u, 50u}) LeadingZero(line, at);
    if (hour >= 12) line[52] = 'P';
    return line;
}

void RecListDir(Machine& pc, std::string& input) {
    if (input.empty()) input = "*.*";
    else if (input.back() == ':' || input.back() == '\\') input += "*.*";
    if (input.size() > kPatternMax) {
        DbErrShowErrno(pc, kErrNoPath);
        return;
    }
    rt::SearchRec found;
    const uint16_t error = rt::FindFirst(pc, input, rt::kAttrAnyFile, found);
    if (error != 0) {
        if (DbCritCheck(pc)) return;
        if (error == kErrNoMoreFiles || error == kErrNoFile) DbMsgBox(pc, "", "No Matching Files", "");
        else DbErrShowErrno(pc, error);
        return;
    }
    Listing l;
    if (Db(pc).logOn != 0) l.log = RecOpenAppend(pc, Db(pc).logPath);
    DbMoreReset(pc);
    ConTextAttr(pc, uint8_t(Db(pc).markerColour - 0x80));
    DbOutWrapped(pc, kHeading, 77, 77, 16);
    ConTextAttr(pc, uint8_t(Db(pc).outputColour));
    bool more = true;
    while (more && ListEntry(pc, l, found)) {
        more = rt::FindNext(pc, found) == 0;
        if (!more) DbCritCheck(pc);
    }
    if (l.listed == 0) {
        DbOutWrapped(pc, kNoneFound, 77, 77, l.threshold);
        if (l.log) RecWriteLine(pc, *l.log, kNoneFound);
    }
    if (l.log) RecClose(pc, l.log);
    ConWindow(pc, 2, 2, 80, 18);
    ConGotoXY(pc, 1, 17);
}

}  // namespace recdb
