// calchelp/pageout.cpp: the paged printer output of a help file.
#include "calchelp/pageout.h"

#include "calchelp/reader.h"
#include "calchelp/ui.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/input.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace calchelp {

namespace {

using machine::Machine;

constexpr uint16_t kFullPage = 60;     // a line at a lineCount above this starts a new page
constexpr uint16_t kPrintWidth = 69;
constexpr size_t kIndent = 6;
constexpr size_t kPaperWidth = 80;
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kFormFeed = "\x0C";

// Writes s one byte per DOS write, so that a write the printer refuses tells exactly how much it
// took; returns that count.
size_t Put(Machine& pc, std::string_view s) {
    PageOutState& st = PageOut(pc);
    const bool check = rt::IoCheck(pc);
    rt::SetIoCheck(pc, false);
    size_t sent = 0;
    for (; sent < s.size(); ++sent) {
        rt::Write(pc, st.printer, s.substr(sent, 1));
        if (rt::IoResult(pc) != 0) break;
    }
    rt::SetIoCheck(pc, check);
    return sent;
}

// Every write to the printer goes through the retry question, the last form feed included.
void Send(Machine& pc, std::string_view s) {
    const size_t sent = Put(pc, s);
    PageOutRetry(pc, sent < s.size(), s.substr(sent));
}

}  // namespace

PageOutState& PageOut(Machine& pc) { return pc.State<PageOutState>(); }

void PageOutInit(Machine& pc) {
    PageOutState& st = PageOut(pc);
    st.abort = false;
    st.title.clear();
    st.subtitle.clear();
    st.lineCount = 1;
    st.column = 1;
    st.page = 1;
    rt::OpenPrinter(pc, st.printer);
}

void PageOutRetry(Machine& pc, bool failed, std::string_view s) {
    if (!failed) return;
    PageOutState& st = PageOut(pc);
    std::string rest(s);
    for (;;) {
        if (!UiYesNoBox(pc, "Paper out or printer not ready.", "Try again?")) {
            st.abort = true;
            return;
        }
        const size_t sent = Put(pc, rest);
        if (sent == rest.size()) return;
        rest.erase(0, sent);
    }
}

void PageOutText(Machine& pc, std::string_view s) {
    PageOutState& st = PageOut(pc);
    if (rt::KeyPressed(pc)) {
        uint8_t ch = 0;
        uint16_t scan = 0;
        UiReadKey(pc, ch, scan);
        if (scan == kScanEsc) st.abort = true;
    }
    if (st.abort) return;
    if (st.lineCount > kFullPage) {
        PageOutNewPage(pc);
        if (st.abort) return;
    }
    std::string out(s);
    for (char& c : out) {
        if (uint8_t(c) < 32) c = ' ';
    }
    Send(pc, out);
    st.column = uint16_t(st.column + out.size());
}

void PageOutLine(Machine& pc, std::string_view s) {
    PageOutState& st = PageOut(pc);
    PageOutText(pc, s);
    if (st.abort) return;
    Send(pc, kCrLf);
    ++st.lineCount;
    st.column = 1;
}

void PageOutCentred(Machine& pc, std::string_view s) { PageOutLine(pc, textkit::StrCentre(s, ' ', kPaperWidth)); }

void PageOutNewPage(Machine& pc) {
    PageOutState& st = PageOut(pc);
    Send(pc, std::string(kFormFeed) + std::string(kCrLf));
    if (st.abort) return;
    ++st.page;
    PageOutHeader(pc);
}

void PageOutHeader(Machine& pc) {
    PageOutState& st = PageOut(pc);
    st.lineCount = 1;
    st.column = 1;
    std::string header = st.title + "  -  Page " + std::to_string(st.page);
    if (header.size() < kPaperWidth) header = textkit::StrCentre(header, ' ', kPaperWidth);
    Send(pc, header + std::string(kCrLf));
    if (!st.abort) Send(pc, kCrLf);
    st.lineCount = uint16_t(st.lineCount + 2);
}

void HvPrintFile(Machine& pc, std::string_view fileName, std::string_view title) {
    PageOutState& st = PageOut(pc);
    UiState& ui = Ui(pc);
    textkit::VidFillAttr(pc, 25, 1, 1, 80, 0x08);
    UiSpaceBox(pc, "Get printer ready.  [ESC aborts.]");
    if (ui.lastScan == kScanEsc) return;
    UiProgressBox(pc, "Printing...  ESC aborts.");
    st.lineCount = 0, st.column = 1, st.page = 1, st.abort = false;
    st.title = title;
    st.subtitle.clear();

    rt::File file;
    rt::Assign(file, fileName);
    rt::Reset(pc, file, 1);
    HvAllocBuffer(pc);
    HvFileWindow& w = HvWindow(pc);
    w.fileSize = int32_t(rt::FileSize(pc, file));
    w.windowStart = w.windowEnd = kEmptyWindow;

    int32_t pos = 0;
    if (!title.empty()) {
        PageOutCentred(pc, title);
        PageOutCentred(pc, "from Larkspire");
        PageOutLine(pc, "");
    }
    uint16_t sections = 0;
    std::string line;
    uint8_t attr = 0;
    while (pos < w.fileSize && !st.abort) {
        const int32_t before = pos;
        HvReadLine(pc, file, pos, line, attr, true, kPrintWidth, sections);
        if (!line.empty() && line[0] == '\x10') line[0] = '>';
        PageOutLine(pc, std::string(kIndent, ' ') + line);
        if (pos == before) break;   // a file cut short since it was opened has nothing more to give
    }
    rt::Close(pc, file);
    if (!st.abort) Send(pc, kFormFeed);
    HvFreeBuffer(pc);
    ui.lastChar = 0;
    ui.lastScan = 0;
    st.abort = false;
}

}  // namespace calchelp
