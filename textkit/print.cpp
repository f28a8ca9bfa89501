// textkit/print.cpp: the print unit: text lists to LPT1 page by page, with the progress box, Pause,
// Continue and Cancel, and the printer-error box that sends the rest of a failed text on Continue.
#include "textkit/print.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "platform/runtime/heap.h"
#include "textkit/buttons.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

constexpr std::string_view kReadyLines[] = {"42", "Get printer ready."};
constexpr std::string_view kProgressLines[] = {"342@", "Printing ^F."};
constexpr std::string_view kErrorLines[] = {"42", "A printer error has occurred:", " ^E "};
constexpr auto kReady = TextListOf<TextListBytes(kReadyLines)>(kReadyLines);
constexpr auto kProgress = TextListOf<TextListBytes(kProgressLines)>(kProgressLines);
constexpr auto kPrinterError = TextListOf<TextListBytes(kErrorLines)>(kErrorLines);

constexpr uint16_t kContinue = 0x184F, kPause = 0x1950;
constexpr int kPageWidth = 80, kTitleWidth = 60;

// Writes to the printer with the run-time I/O check off: a failure is a result code to report.
// A byte at a time, so that the caller knows how much of the text the printer took before it
// stopped; the count is returned.
size_t WriteToPrinter(Machine& pc, std::string_view text) {
    PrintUnit& u = Printing(pc);
    const bool check = rt::IoCheck(pc);
    rt::SetIoCheck(pc, false);
    if (u.printer.mode == rt::FileMode::Closed) rt::OpenPrinter(pc, u.printer);
    size_t taken = 0;
    for (; u.printer.mode != rt::FileMode::Closed && taken < text.size(); ++taken) {
        rt::Write(pc, u.printer, text.substr(taken, 1));
        if (rt::PendingResult(pc) != 0) break;
    }
    rt::SetIoCheck(pc, check);
    return taken;
}

// The key of a click on Pause, Continue or Cancel (the first three buttons of the progress box).
uint16_t ProgressButtonClicked(Machine& pc) {
    const ButtonUnit& b = Buttons(pc);
    if ((Input(pc).buttons & kButtonLeft) == 0) return 0;
    for (int e = 0; e < 3 && e < b.active.count; ++e) {
        const uint16_t i = b.active.entries[size_t(e)];
        if (i >= kButtonCount) continue;
        const TextButton& t = b.buttons[i];
        if (PointerIn(pc, t.top, t.left, t.bottom, t.right)) return t.hotKey;
    }
    return 0;
}

// Keys and clicks until Continue or Cancel.
uint16_t Paused(Machine& pc) {
    BtnPress(pc, BtnPause);
    BtnDrawGrey(pc, BtnPause);
    BtnDraw(pc, BtnContinue);
    PointerShow(pc);
    uint16_t key = 0;
    while (key != kContinue && key != kPrintCancelled) {
        InputWait(pc, false, false);
        key = KeyUpper(Input(pc).key);
        if (const uint16_t clicked = ProgressButtonClicked(pc); clicked != 0) key = clicked;
    }
    PointerHide(pc);
    BtnPress(pc, key == kContinue ? BtnContinue : BtnCancel);
    BtnDraw(pc, BtnPause);
    BtnDrawGrey(pc, BtnContinue);
    return key;
}

// The lines of the list and the page breaks; false when the user cancelled.
bool PrintLines(Machine& pc, TextList list) {
    PrintUnit& u = Printing(pc);
    const std::string formFeed(1, kFormFeed);
    for (uint16_t n = 0;;) {
        if (n >= u.total) {
            if (u.lineNo % u.pageLines != 0) PrnLine(pc, formFeed);
            return true;
        }
        const std::string line = ListGet(list, n);
        if (line == formFeed) u.lineNo = uint16_t(u.pageLines - 1);   // the break below ends the page
        else if (PrnLine(pc, line) == kPrintCancelled) return false;
        ++n;
        ++u.lineNo;
        if (PrnPoll(pc)) return false;
        if (u.lineNo % u.pageLines != 0) continue;
        if (PrnLine(pc, formFeed) == kPrintCancelled) return false;
        if (n < u.total && PrnTitle(pc) == kPrintCancelled) return false;
    }
}

}  // namespace

PrintUnit& Printing(Machine& pc) { return pc.State<PrintUnit>(); }

void PrnInit(Machine& pc) {
    PrintUnit& u = Printing(pc);
    if (u.printer.mode != rt::FileMode::Closed) return;
    const bool check = rt::IoCheck(pc);
    rt::SetIoCheck(pc, false);
    rt::OpenPrinter(pc, u.printer);
    rt::IoResult(pc);   // a printer that cannot be opened now is reported at the first write
    rt::SetIoCheck(pc, check);
}

void PrnSetMargin(Machine& pc, uint8_t n) { Printing(pc).margin = n; }
uint8_t PrnGetMargin(Machine& pc) { return Printing(pc).margin; }
void PrnSetPageLines(Machine& pc, uint8_t n) { Printing(pc).pageLines = std::max<uint16_t>(n, 1); }
uint16_t PrnGetPageLines(Machine& pc) { return Printing(pc).pageLines; }

void PrnList(Machine& pc, TextList list, std::string_view title, bool withTitle) {
    PrintUnit& u = Printing(pc);
    PointerSetShape(pc, PointerDiamond);
    if (MsgBox(pc, 0, 0, kReady, true, false) == kPrintCancelled) return;
    u.handled = 0;
    u.total = ListCount(list);
    u.lineNo = 1;
    u.title = std::string(title);
    u.withTitle = withTitle;
    MsgBox(pc, 0, 0, kProgress, false, true);
    SavedArea under;
    MsgSaveArea(pc, under);
    MsgBox(pc, 0, 0, kProgress, false, false);
    PointerShow(pc);
    BtnDrawGrey(pc, BtnContinue);
    if (PrnTitle(pc) != kPrintCancelled) PrintLines(pc, list);
    PointerHide(pc);
    MsgRestoreArea(pc, under);
}

uint16_t PrnTitle(Machine& pc) {
    PrintUnit& u = Printing(pc);
    if (!u.withTitle) return 0;
    if (PrnLine(pc, StrCentre(u.title, ' ', kTitleWidth)) == kPrintCancelled) return kPrintCancelled;
    ++u.lineNo;
    const uint16_t r = PrnLine(pc, "");
    ++u.lineNo;
    return r;
}

uint16_t PrnLine(Machine& pc, std::string_view line) {
    const PrintUnit& u = Printing(pc);
    uint16_t r = PrnWrite(pc, std::string(u.margin, ' '));
    if (r == kPrintCancelled) return r;
    std::string text = StrStrip(line, kHotMark);
    if (!text.empty() && text[0] == kCentreMark) {
        text.erase(0, 1);
        const int pad = (kPageWidth - int(text.size()) - u.margin) / 2;
        if (pad > 0 && (r = PrnWrite(pc, std::string(size_t(pad), ' '))) == kPrintCancelled) return r;
    }
    if ((r = PrnWrite(pc, text)) == kPrintCancelled) return r;
    if (text != std::string(1, kFormFeed)) r = PrnWrite(pc, "\r\n");
    return r;
}

uint16_t PrnWrite(Machine& pc, std::string_view text) {
    for (;;) {
        // Continue sends what the printer had not taken, so nothing is printed twice.
        text.remove_prefix(WriteToPrinter(pc, text));
        const std::string error = IoErrorText(pc);
        const uint16_t answer = KeyUpper(MsgErrorOverBox(pc, 0, 0, kPrinterError, error));
        if (answer != kContinue) return answer;
    }
}

bool PrnPoll(Machine& pc) {
    PrintUnit& u = Printing(pc);
    InputState& in = Input(pc);
    ++u.handled;
    PointerHide(pc);
    MsgProgress(pc, u.handled, u.total);
    uint16_t key = KeyUpper(KbdReadKey(pc));
    PointerState(pc, in.buttons, in.mouseCol, in.mouseRow);
    if (const uint16_t clicked = ProgressButtonClicked(pc); clicked != 0) key = clicked;
    if (key == kPause) key = Paused(pc);
    PointerShow(pc);
    return key == kPrintCancelled;
}

}  // namespace textkit
