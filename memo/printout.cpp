// memo/printout.cpp: the print layout with its page gaps, printing it, and the .TXT export.
#include <algorithm>

#include "memo/editbuf.h"
#include "memo/pickdir.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "textkit/msgbox.h"
#include "textkit/print.h"
#include "textkit/strings.h"

namespace memo {

namespace {

using machine::Machine;

constexpr std::string_view kTooLongToPrint = "^F is too long to print.";
// The list printer breaks a page only at the layout's own form feeds: no page is this long.
constexpr uint8_t kNoPageBreak = 255;

struct LayoutState {
    MemoList& list;
    const PrinterSettings& s;
    int k = 0;
    int counter = 1;        // lines added since the start of the page, from 1
    bool lastAdded = false; // the document's last line is in
};

void EmptyLines(MemoList& list, int n) {
    for (int i = 0; i < n; ++i) MemoListAppend(list, "");
}

// Where a page is full, the gap to the next one. For the printer the gap holds the page's end (a
// form feed), so that every page, the first one too, has the same lines above, on and below it.
void MemoPageGap(LayoutState& l) {
    if (l.lastAdded || l.s.linesPerPage <= 0 || l.counter % l.s.linesPerPage != 0) return;
    if (l.k == 0) {
        EmptyLines(l.list, l.s.topMargin + l.s.bottomMargin - 1);
    } else {
        EmptyLines(l.list, l.s.bottomMargin - l.k);
        MemoListAppend(l.list, std::string(1, textkit::kFormFeed));
        EmptyLines(l.list, l.s.topMargin - l.k - 1);
    }
    l.counter = 1;
}

void Counted(LayoutState& l, std::string_view line) {
    MemoListAppend(l.list, line);
    ++l.counter;
}

void LayField(Machine& pc, LayoutState& l, MemoField& f, bool lastField) {
    const PrinterSettings& s = l.s;
    for (int i = 0; i < f.blankLinesAbove; ++i) {
        Counted(l, "");
        MemoPageGap(l);
    }
    const int len = int(f.label.size());
    const int indent = (f.flags & kFlagCentred) != 0 ? (s.lineLength - len) / 2 : s.leftMargin;
    Counted(l, std::string(size_t(std::max(indent, 0)), ' ') + f.label);
    f.textColumn = uint8_t(s.leftMargin + len);
    l.lastAdded = lastField && f.lineCount <= 1;
    const auto text = FieldText(pc, f);
    for (int n = 0; n < f.lineCount; ++n) {
        const std::string line = textkit::ListGet(text, uint16_t(n));
        if (n == 0) {
            MemoListExtendLast(l.list, line);
        } else {
            Counted(l, std::string(f.textColumn, ' ') + line);
            l.lastAdded = lastField && n == f.lineCount - 1;
        }
        MemoPageGap(l);
    }
    MemoPageGap(l);
}

}  // namespace

void MemoBuildLayoutList(Machine& pc, std::span<MemoField> fields, const PrinterSettings& s, int k, MemoList& list) {
    LayoutState l{list, s, k};
    EmptyLines(list, s.topMargin - k - 1);
    for (size_t i = 0; i < fields.size(); ++i) LayField(pc, l, fields[i], i + 1 == fields.size());
}

bool MemoBuildLayout(Machine& pc, int k) {
    MemoDocument& doc = Document(pc);
    MemoList list;
    MemoListStart(list, EditBufferView(pc));
    MemoBuildLayoutList(pc, std::span(doc.fields.data(), size_t(doc.fieldCount)), doc.settings, k, list);
    return !list.full;
}

void MemoPrint(Machine& pc, std::string_view directory, std::string_view name) {
    const PrinterSettings& s = Document(pc).settings;
    if (s.destination == kToDiskFile) {
        if (!MemoBuildLayout(pc, 0)) return MemoNotice(pc, kTooLongToPrint, name);
        return MemoExportText(pc, directory, name);
    }
    const std::string document = textkit::StrUpper(Memo(pc).documentName);
    if (!MemoBuildLayout(pc, s.lpi / 2)) return MemoNotice(pc, kTooLongToPrint, document);
    const uint8_t margin = textkit::PrnGetMargin(pc);
    const uint16_t pageLines = textkit::PrnGetPageLines(pc);
    textkit::PrnSetMargin(pc, 0);
    textkit::PrnSetPageLines(pc, kNoPageBreak);
    textkit::MsgSetFileName(pc, document);
    textkit::PrnList(pc, EditBufferView(pc), "", false);
    textkit::PrnSetMargin(pc, margin);
    textkit::PrnSetPageLines(pc, uint8_t(pageLines));
}

namespace {


// Each line with its "~" removed and CR LF; a line that failed is written again from its start.
bool WriteLines(Machine& pc, rt::File& f) {
    const auto layout = EditBufferView(pc);
    const uint16_t n = textkit::ListCount(layout);
    for (uint16_t i = 0; i < n; ++i) {
        const std::string line = textkit::StrStrip(textkit::ListGet(layout, i), textkit::kHotMark) + "\r\n";
        const uint32_t start = rt::FilePos(pc, f);
        rt::IoResult(pc);
        const bool written = MemoDiskStep(pc, [&] {
            rt::Seek(pc, f, start);
            rt::BlockWrite(pc, f, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()),
                           uint16_t(line.size()));
        });
        if (!written) return false;
    }
    return true;
}

void Discard(Machine& pc, rt::File& f, const std::string& path) {
    rt::IoResult(pc);
    if (f.mode != rt::FileMode::Closed) rt::Close(pc, f);
    rt::IoResult(pc);
    rt::Erase(pc, path);
    rt::IoResult(pc);
}

}  // namespace

void MemoExportText(Machine& pc, std::string_view directory, std::string_view name) {
    const std::string target = std::string(directory) + std::string(name);
    const bool exists = PickFileExists(pc, target);
    if (exists && !MemoAskOverwrite(pc, name)) return;
    // The text goes to a file of its own first: the one it replaces stays whole until it is done.
    std::string temporary(name);
    PickAddExt(temporary, ".$$$");
    temporary = std::string(directory) + temporary;
    rt::File f;
    rt::Assign(f, temporary);
    if (!MemoDiskStep(pc, [&] { rt::Rewrite(pc, f, 1); })) return Discard(pc, f, temporary);
    if (!WriteLines(pc, f) || !MemoDiskStep(pc, [&] { rt::Close(pc, f); })) return Discard(pc, f, temporary);
    if (exists && !MemoDiskStep(pc, [&] { rt::Erase(pc, target); })) return Discard(pc, f, temporary);
    MemoDiskStep(pc, [&] { rt::Rename(pc, temporary, target); });
}

}  // namespace memo
