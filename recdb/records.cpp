// recdb/records.cpp: the engine's streams, appending a record, and replacing or deleting one
// through a temporary file.
#include "recdb/records.h"

#include <algorithm>
#include <climits>

#include "platform/runtime/dir.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/output.h"
#include "recdb/paths.h"
#include "recdb/print.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

// Opens, closes, writes and copies record streams, appends records, and replaces or deletes one by
// rebuilding the data file. For that, RecEditDelete copies the earlier records to a temporary
// file, leaves out or replaces the chosen one, copies the rest, closes both files and lets
// RecReplaceData swap them by renaming. The data file is not written to on the way, so a failure
// before the swap leaves its records as they were. Failures are reported where they occur, and
// clean-up after them stays quiet.
constexpr uint8_t kBusyAttr = 0xBF;
constexpr int kTempTries = 1000;

// Kept in the machine's state and raised for each name handed out, so a retry gets a new name:
// TMP1.$$$, then TMP2.$$$.
struct TempNames {
    uint32_t next = 1;
};

bool IsPrinterName(std::string_view path) {
    const std::string upper = UpperAscii(std::string(path));
    return upper == "PRN" || upper == "LPT1";
}

// A step that failed without a pending critical error is reported by its error number.
void ReportFailure(Machine& pc) {
    if (!DbCritCheck(pc)) DbErrShowErrno(pc, ErrNo(pc));
}

// Closes a stream on a failure path: that failure is reported, so what the close meets is not.
void CloseQuietly(Machine& pc, Stream& s) {
    if (s) StreamClose(pc, s);
    DbCritDrop(pc);
}

void EraseQuietly(Machine& pc, const std::string& path) {
    FileErase(pc, path);
    DbCritDrop(pc);
}

std::string TempName(Machine& pc) { return "TMP" + std::to_string(pc.State<TempNames>().next++) + ".$$$"; }

// Opens path for appending and writes one record, whole or not at all: what a failed write left
// of it is cut away again, so the next record does not run on from it.
bool AppendWhole(Machine& pc, const std::string& path, std::string_view text) {
    Stream s = RecOpenAppend(pc, path);
    if (!s) return false;
    // The size has to be taken before the write, as it is the length to cut back to. What went to
    // a printer cannot be taken back.
    const uint32_t before = s->printer ? 0 : StreamSize(pc, *s);
    if (RecWriteLine(pc, *s, text) == 0) {
        if (!s->printer) StreamTruncate(pc, *s, before);
        CloseQuietly(pc, s);
        return false;
    }
    // A failed close counts as a failed append, even though the write went through.
    return RecClose(pc, s) != 0;
}

void NotDoneBox(Machine& pc, int replace) {
    DbMsgBox(pc, replace ? "The line was NOT Changed" : "The line was NOT Deleted", "due to errors encountered",
             "during file operations.");
}

void OnlyBox(Machine& pc, int32_t copied, int replace) {
    DbMsgBox(pc, "There are only " + std::to_string(copied), "records in the file.",
             replace ? "The line was NOT Changed." : "The line was NOT Deleted.");
}

// The streams are closed first, so that the temporary file is no longer open when it is erased.
void Abandon(Machine& pc, Stream& data, Stream& temp, const std::string& tempPath) {
    CloseQuietly(pc, temp);
    CloseQuietly(pc, data);
    EraseQuietly(pc, tempPath);
}

// Takes records 1 to n - 1 across and record n out of the data file. 1 done, 0 the file is
// shorter (reported), -1 a failure.
int SkipTo(Machine& pc, RecStream& data, RecStream& temp, int32_t n, int replace) {
    // Record 1 needs its own path, because a count of n - 1 = 0 would tell RecCopyLines to copy
    // the whole file.
    if (n > 1) {
        bool consumed = false;
        // For n = 5 this copies four records and reads the fifth without writing it. In a file of
        // four, copied is 4 but consumed is false, so the user is told there are only 4.
        const int32_t copied = RecCopyLines(pc, data, temp, n - 1, &consumed);
        if (copied < 0) return -1;
        if (copied < n - 1 || !consumed) {
            OnlyBox(pc, copied, replace);
            return 0;
        }
        return 1;
    }
    std::string dropped;
    const bool got = StreamReadRecord(pc, data, dropped);
    if (DbCritCheck(pc) || data.failed) return -1;
    if (!got) {
        OnlyBox(pc, 0, replace);
        return 0;
    }
    return 1;
}

// A name in the data file's directory that no file holds; empty after a failure (reported).
std::string FreeName(Machine& pc) {
    const std::string dir = DirectoryOf(Db(pc).dataPath);
    for (int i = 0; i < kTempTries; ++i) {
        const std::string candidate = dir + TempName(pc);
        uint16_t attributes = 0;
        const uint16_t error = rt::GetFAttr(pc, candidate, attributes);
        // Here the missing file is the good result; no error means that the name is taken and the
        // next one is tried.
        if (error == kErrNoFile) return candidate;
        if (error != 0) {
            // GetFAttr returns its error as a value, while ReportFailure works from the engine's
            // error number.
            Engine(pc).errNo = error;
            ReportFailure(pc);
            return {};
        }
    }
    Engine(pc).errNo = kErrExists;
    ReportFailure(pc);
    return {};
}

}  // namespace

Stream RecOpenRead(Machine& pc, std::string_view path) {
    Stream s = StreamOpen(pc, path, StreamMode::Read);
    if (!s) RecReportOpenFailure(pc, path);
    return s;
}

Stream RecOpenUpdate(Machine& pc, std::string_view path) {
    Stream s = StreamOpen(pc, Db(pc).dataPath, StreamMode::Update);
    if (!s) RecReportOpenFailure(pc, path);
    return s;
}

Stream RecOpenAppend(Machine& pc, std::string_view path) {
    // Records for these two names go through the page formatter, which RecWriteLine chooses by the
    // stream's printer flag.
    if (IsPrinterName(path)) return StreamPrinter();
    Stream s = StreamOpen(pc, path, StreamMode::Append);
    if (!s && !DbCritCheck(pc)) {
        DbOutputLine(pc, "Couldn't open " + std::string(path) + ": " + ErrorText(ErrNo(pc)) + ".  Data not Recorded.",
                     16);
    }
    return s;
}

// Returns 1 on success and 0 for an empty stream or a reported failure. A read stream that fails
// to close without a critical error still gives 1, since no data is at stake.
int RecClose(Machine& pc, Stream& s) {
    if (!s) return 0;
    if (s->printer) {
        s.reset();
        return 1;
    }
    const bool wrote = s->mode != StreamMode::Read;
    const bool closed = StreamClose(pc, s);
    if (DbCritCheck(pc)) return 0;
    // A written file that did not close may not hold what was written to it.
    if (!closed && wrote) {
        DbErrShowErrno(pc, ErrNo(pc));
        return 0;
    }
    return 1;
}

// Returns 0 for a reported failure, else the characters written with the line end, so an empty
// record gives 1. On a printer the result is the number of lines printed.
int RecWriteLine(Machine& pc, RecStream& s, std::string_view text) {
    if (s.printer) return DbPrintLine(pc, text, 4);
    // The flush brings a full disk to light here, while the caller can still undo the record, and
    // not at the close.
    const bool written = StreamWrite(pc, s, text) && StreamWrite(pc, s, "\n") && StreamFlush(pc, s);
    if (DbCritCheck(pc)) return 0;
    if (!written) {
        DbShowDiskFull(pc);
        return 0;
    }
    return int(text.size()) + 1;
}

// Copies n records, or all that are left when n is 0, and returns how many, or -1 after a reported
// failure.
int32_t RecCopyLines(Machine& pc, RecStream& from, RecStream& to, int32_t n, bool* consumedNext) {
    int32_t copied = 0;
    std::string record;
    for (;;) {
        const bool got = StreamReadRecord(pc, from, record);
        if (DbCritCheck(pc)) return -1;
        if (from.failed) {
            DbErrShowErrno(pc, ErrNo(pc));
            return -1;
        }
        if (consumedNext != nullptr) *consumedNext = got;
        // The limit is tested after the read, so one record beyond it is taken from the source and
        // dropped. With n = 2 and three records left, two are copied and *consumedNext is true;
        // with two left it is false.
        if (!got || (n > 0 && copied == n)) return copied;
        if (RecWriteLine(pc, to, record) == 0) return -1;
        ++copied;
    }
}

// Returns 0 only when the data file did not take the record; empty input gets a message and 1. The
// pause flag is set as soon as a write is tried, so it is also set after a failure.
int RecAppend(Machine& pc, std::string_view input) {
    DbEngineState& e = Engine(pc);
    DbSettings& db = Db(pc);
    e.pauseAfterAppend = 0;
    if (input.empty()) {
        DbMsgBox(pc, "The <ENTER> key only", "works when preceded", "by a line of data.");
        return 1;
    }
    DbRowText(pc, 30, 59, kBusyAttr, "Writing to file...");
    e.pauseAfterAppend = 1;
    if (!AppendWhole(pc, db.dataPath, input)) return 0;
    // The record is saved; a log that cannot take it is reported as such and no more.
    if (db.logOn != 0 && !AppendWhole(pc, db.logPath, input)) {
        DbMsgBox(pc, "Output Logging Canceled", "due to an error writing", "to the Log File.");
    }
    ConWrite(pc, "Done.");
    return 1;
}

// Input is a record number, a colon and, for an edit, the new text. Returns 1 once the rebuilt
// file is in place.
int RecEditDelete(Machine& pc, std::string_view input, int replace) {
    DbRowText(pc, 1, 49, kBusyAttr, "");
    const size_t colon = input.find(':');
    // A missing colon gives 0, so it meets the same message as a number that is zero, negative or
    // unreadable.
    const int32_t n = colon == std::string_view::npos ? 0 : RecNumber(input.substr(0, colon));
    if (n <= 0) {
        DbMsgBox(pc, "You must give a line number", "followed by a colon (:) to",
                 replace ? "Edit a record. F1 = Help" : "Delete a record. F1 = Help");
        return 0;
    }
    DbRowText(pc, 35, 59, kBusyAttr, replace ? "Edit..." : "Delete...");
    DbSelectOutput(pc);
    const std::string dataPath = Db(pc).dataPath;
    Stream data = RecOpenUpdate(pc, dataPath);
    if (!data) {
        NotDoneBox(pc, replace);
        return 0;
    }
    std::string tempPath;
    Stream temp = RecCreateTemp(pc, tempPath);
    if (!temp) {
        CloseQuietly(pc, data);
        NotDoneBox(pc, replace);
        return 0;
    }
    const int skipped = SkipTo(pc, *data, *temp, n, replace);
    // Everything after the first colon counts, blanks and further colons too: 12: A:B gives the
    // record " A:B". The colon is known to exist here, because n is above 0.
    const std::string_view text = input.substr(colon + 1);
    // The order of the tests is the order of the new file: records before n, the new text for an
    // edit, then the rest. The first failure stops the chain.
    const bool copied = skipped > 0 && (!replace || RecWriteLine(pc, *temp, text) == int(text.size()) + 1) &&
                        RecCopyLines(pc, *data, *temp, 0) >= 0;
    if (!copied) {
        Abandon(pc, data, temp, tempPath);
        // For 0 the user has already been told how many records there are.
        if (skipped != 0) NotDoneBox(pc, replace);
        return 0;
    }
    // Two separate statements, so the data file is closed even when closing the temporary one
    // failed. Both must be closed before the renaming.
    const bool tempClosed = RecClose(pc, temp) != 0;
    const bool dataClosed = RecClose(pc, data) != 0;
    if (tempClosed && dataClosed && RecReplaceData(pc, tempPath)) return 1;
    EraseQuietly(pc, tempPath);
    NotDoneBox(pc, replace);
    return 0;
}

// Skips leading white space, takes one sign and stops at the first character that is no digit:
// 12abc gives 12 and abc gives 0.
int32_t RecNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The cap keeps long digit strings from overflowing. It is one above INT32_MAX so that
        // -2147483648 still comes out exactly; 99999999999 ends as 2147483647.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative) value = -value;
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The file goes into the data file's directory so that the later rename stays on one drive.
// CreateNew refuses a name in use, which leads to the next try; another error ends the search.
Stream RecCreateTemp(Machine& pc, std::string& tempPath) {
    const std::string dir = DirectoryOf(Db(pc).dataPath);
    for (int i = 0; i < kTempTries; ++i) {
        tempPath = dir + TempName(pc);
        Stream s = StreamOpen(pc, tempPath, StreamMode::CreateNew);
        if (s) return s;
        if (ErrNo(pc) != kErrExists) break;
        DbCritDrop(pc);
    }
    ReportFailure(pc);
    tempPath.clear();
    return nullptr;
}

// Both files must be closed. The data file first moves aside to a free name, because a DOS rename
// does not replace an existing file, and its old copy is erased only once the new file has its
// name.
bool RecReplaceData(Machine& pc, const std::string& tempPath) {
    const std::string dataPath = Db(pc).dataPath;
    const std::string oldCopy = FreeName(pc);
    if (oldCopy.empty()) return false;
    if (!FileRename(pc, dataPath, oldCopy)) {
        ReportFailure(pc);
        return false;
    }
    if (!FileRename(pc, tempPath, dataPath)) {
        ReportFailure(pc);
        // Gives the old data file its name back; should that fail too, its records remain under
        // the name in oldCopy.
        if (!FileRename(pc, oldCopy, dataPath)) ReportFailure(pc);
        return false;
    }
    // The new file is in place; an old copy that will not go is reported, the command is done.
    if (!FileErase(pc, oldCopy)) ReportFailure(pc);
    return true;
}

}  // namespace recdb
