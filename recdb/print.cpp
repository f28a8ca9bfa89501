// recdb/print.cpp: the page formatter and the two print jobs, on the standard printer handle.
#include "recdb/print.h"

#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/input.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/input.h"
#include "recdb/output.h"
#include "recdb/records.h"
#include "recdb/screens.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

constexpr char kMargin[] = "          ";
constexpr uint8_t kNotReadyBits = 0x69;   // time-out, I/O error, out of paper, acknowledge

// The printer's own check: a pending code shows the printer-error screen, never a disk's.
bool PrinterFailed(Machine& pc) {
    if (DbCritTakeCode(pc) == 0) return false;
    DbCritTakeExtError(pc);
    DbShowPrinterError(pc);
    return true;
}

// Bytes to DOS handle 4 as they stand.
void PrintRaw(Machine& pc, std::string_view bytes) {
    rt::Write(pc, rt::StdPrinter(pc), bytes);
    rt::IoResult(pc);
}

// A line that is done gets its CR LF and is counted, the page's last one too: the form feed
// follows it when the next line comes, so every page holds 60 lines whatever the records are.
bool EndLine(Machine& pc, int& printed) {
    ++Printer(pc).pageLines;
    ++printed;
    PrintRaw(pc, "\r\n");
    return !PrinterFailed(pc);
}

void NewPageWhenFull(Machine& pc, int& printed) {
    if (Printer(pc).pageLines < kPageLines) return;
    DbPrintFormFeed(pc);
    printed = 0;
}

size_t CutAt(std::string_view part) {
    for (size_t k = part.size() - 1; k >= 1; --k) {
        if (part[k] == ' ') return k;
    }
    return part.size();
}

void PrintingBox(Machine& pc) {
    DbPutScreenAt(pc, kMessageFrame, 24, 8);
    ConWindow(pc, 26, 10, 55, 11);
    ConTextAttr(pc, uint8_t(Db(pc).boxColour));
    ConSetScroll(pc, false);
    ConWrite(pc, "           Printing\r\n");
    ConWrite(pc, "      Press a Key to Cancel");
    ConSetScroll(pc, true);
}

enum class JobEnd { Done, PrinterFailed, ReadFailed };

// Prints the records of the data file until its end or a key.
JobEnd PrintRecords(Machine& pc, RecStream& data) {
    std::string record;
    for (;;) {
        const bool got = StreamReadRecord(pc, data, record);
        if (DbCritCheck(pc)) return JobEnd::ReadFailed;
        if (!got) return JobEnd::Done;
        if (DbPrintLine(pc, record, 4) == 0) return JobEnd::PrinterFailed;
        // The box offers any key to cancel.
        if (rt::KeyPressed(pc)) {
            DbReadKey(pc);
            return JobEnd::Done;
        }
    }
}

}  // namespace

DbPrinterState& Printer(Machine& pc) { return pc.State<DbPrinterState>(); }

int DbPrinterReady(Machine& pc) {
    DbMsgBox(pc, "Make sure the printer is", "turned on and is on line.", "Press ESC to abort printing.");
    return LastKey(pc).word == kKeyEsc ? 0 : 1;
}

int DbPrinterStatus(Machine& pc) {
    machine::Regs r;
    r.SetAH(0x02);
    r.dx = 0;
    pc.Intr(0x17, r);
    return r.AH() & kNotReadyBits;
}

void DbShowPrinterError(Machine& pc) {
    const auto saved = ConGetText(pc, 31, 7, 50, 12);
    DbPutScreenAt(pc, kPrinterError, 31, 7);
    DbBeep(pc);
    DbReadKey(pc);
    ConPutText(pc, 31, 7, 50, 12, saved);
}

void DbPrintFormFeed(Machine& pc) {
    PrintRaw(pc, "\x0C\x0D");
    if (!PrinterFailed(pc)) Printer(pc).pageLines = 0;
}

int DbPrintLine(Machine& pc, std::string_view text, int continuationIndent) {
    int printed = 0;
    size_t indent = 0;
    size_t i = 0;
    while (i < text.size()) {
        NewPageWhenFull(pc, printed);
        const std::string_view part = text.substr(i, kPrintWidth);
        const std::string lead = std::string(kMargin) + std::string(indent, ' ');
        if (part.size() + indent < kPrintWidth) {
            PrintRaw(pc, lead + std::string(part));
            if (PrinterFailed(pc)) return 0;
            break;
        }
        const size_t cut = CutAt(part);
        PrintRaw(pc, lead + std::string(part.substr(0, cut)));
        if (!EndLine(pc, printed)) return 0;
        for (i += cut; i < text.size() && text[i] == ' ';) ++i;
        indent = size_t(continuationIndent);
    }
    // A text that ends on a full page (an empty one among them) starts the next page first.
    NewPageWhenFull(pc, printed);
    return EndLine(pc, printed) ? printed : 0;
}

void DbPrintFile(Machine& pc) {
    if (DbPrinterReady(pc) == 0) return;
    if (DbPrinterStatus(pc) != 0) {
        DbShowPrinterError(pc);
        return;
    }
    Stream data = RecOpenRead(pc, Db(pc).dataPath);
    if (!data) return;
    const auto saved = ConGetText(pc, 24, 8, 56, 13);
    const ConView view = ConSaveView(pc);
    PrintingBox(pc);
    const JobEnd end = PrintRecords(pc, *data);
    RecClose(pc, data);
    if (end != JobEnd::ReadFailed) {
        DbPrintFormFeed(pc);
        Printer(pc).pageLines = 0;
    }
    ConRestoreView(pc, view);
    ConPutText(pc, 24, 8, 56, 13, saved);
    if (end != JobEnd::Done) return;
    ConPutString(pc, 35, 20, "Printing Done.", 0x3F);
    ConWindow(pc, 2, 21, 80, 24);
    ConTextAttr(pc, uint8_t(Db(pc).inputColour));
    ConCursor(pc, CursorShape::Normal);
    DbPause(pc);
}

void DbPrintScreenText(Machine& pc, std::span<const uint8_t> image, size_t size, int width) {
    if (DbPrinterReady(pc) == 0) return;
    if (DbPrinterStatus(pc) != 0) {
        DbShowPrinterError(pc);
        return;
    }
    const size_t rowBytes = size_t(width) * 2;
    for (size_t row = 0; row + rowBytes <= std::min(size, image.size()); row += rowBytes) {
        std::string line;
        for (size_t k = 0; k < rowBytes; k += 2) line.push_back(char(image[row + k]));
        if (DbPrintLine(pc, line, 0) == 0) return;
    }
    DbPrintFormFeed(pc);
}

}  // namespace recdb
