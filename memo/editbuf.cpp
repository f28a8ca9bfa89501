// memo/editbuf.cpp: the list steps, the edit buffer built from the fields and stored back into them.
#include "memo/editbuf.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/heap.h"
#include "textkit/strings.h"

namespace memo {

namespace {

using machine::Machine;

// A negative count gives no blanks, as when a centred label is longer than the line: (80 - 90) / 2
// is -5.
std::string Blanks(int n) { return std::string(size_t(std::max(n, 0)), ' '); }

// What a text list's line n is; empty past its end.
std::string Line(std::span<const uint8_t> list, uint16_t n) { return textkit::ListGet(list, n); }

}  // namespace

void MemoListStart(MemoList& list, std::span<uint8_t> block) {
    list = MemoList{};
    list.block = block;
    // A block without room for the end byte counts as full from the start.
    if (block.empty()) {
        list.full = true;
        return;
    }
    block[0] = textkit::kListEnd;
}

void MemoListAppend(MemoList& list, std::string_view line) {
    if (line.size() > kMaxLine) {
        list.overlong = true;
        line = line.substr(0, kMaxLine);
    }
    // Two bytes beyond the text are needed: its length byte, which replaces the old end byte, and
    // the new end byte. A line of 10 characters takes 12.
    if (list.end + 2 + line.size() > list.block.size()) {
        list.full = true;
        return;
    }
    const auto at = list.block.begin() + std::ptrdiff_t(list.end);
    at[0] = uint8_t(line.size());
    std::copy(line.begin(), line.end(), at + 1);
    list.last = list.end;
    list.end += 1 + line.size();
    list.block[list.end] = textkit::kListEnd;
}

void MemoListExtendLast(MemoList& list, std::string_view text) {
    if (list.last == SIZE_MAX) return MemoListAppend(list, text);
    const size_t length = list.block[list.last];
    if (length + text.size() > kMaxLine) {
        list.overlong = true;
        text = text.substr(0, kMaxLine - length);
    }
    if (list.end + 1 + text.size() > list.block.size()) {
        list.full = true;
        return;
    }
    std::copy(text.begin(), text.end(), list.block.begin() + std::ptrdiff_t(list.end));
    list.block[list.last] = uint8_t(length + text.size());
    list.end += text.size();
    list.block[list.end] = textkit::kListEnd;
}

// Each field's text is put between two marks, by which MemoStoreEditBuffer finds it again. Width
// and text column are written into the caller's fields on the way.
void MemoBuildEditList(Machine& pc, std::span<MemoField> fields, const PrinterSettings& s, MemoList& list) {
    for (int i = 1; i < s.topMargin; ++i) MemoListAppend(list, "");
    const std::string mark(1, FieldMark);
    for (MemoField& f : fields) {
        for (int i = 0; i < f.blankLinesAbove; ++i) MemoListAppend(list, "");
        // With the default settings a label of 8 characters leaves a width of 80 - 10 - 10 - 8 =
        // 52 and puts the text column at 18.
        const int len = int(f.label.size());
        // A width below nothing would wrap round to a wide field: it is no room at all.
        f.width = uint8_t(std::clamp(s.lineLength - s.leftMargin - s.rightMargin - len, 0, 255));
        const int indent = (f.flags & kFlagCentred) != 0 ? (s.lineLength - len) / 2 : s.leftMargin;
        MemoListAppend(list, Blanks(indent) + f.label);
        f.textColumn = uint8_t(s.leftMargin + len);
        MemoListExtendLast(list, mark);
        const auto text = FieldText(pc, f);
        // The first text line joins the label's line and the others get their own; without text
        // both marks end up side by side after the label.
        for (int n = 0; n < f.lineCount; ++n) {
            if (n == 0) MemoListExtendLast(list, Line(text, 0));
            else MemoListAppend(list, Line(text, uint16_t(n)));
        }
        MemoListExtendLast(list, mark);
    }
    MemoListAppend(list, "");
    MemoListAppend(list, "");
}

std::span<uint8_t> EditBufferView(Machine& pc) { return rt::HeapView(pc, Memo(pc).editBuffer, kBlockSize); }

bool MemoBuildEditBuffer(Machine& pc) {
    MemoDocument& doc = Document(pc);
    MemoList list;
    MemoListStart(list, EditBufferView(pc));
    MemoBuildEditList(pc, std::span(doc.fields.data(), size_t(doc.fieldCount)), doc.settings, list);
    return list.Sound();
}

namespace {

// The lines of one field's text between its two marks, from line `at` of the edit buffer on.
std::vector<std::string> TakeFieldText(std::span<const uint8_t> buffer, uint16_t& at, uint16_t lines) {
    std::vector<std::string> taken;
    int passed = 0;
    while (at < lines && passed < 2) {
        std::string line = Line(buffer, at++);
        const size_t open = passed == 0 ? line.find(FieldMark) : std::string::npos;
        if (open != std::string::npos) {
            line.erase(0, open + 1);
            ++passed;
        }
        // Searched after the opening cut, so one line can hold both marks: a label, mark, "Ann",
        // mark yields "Ann".
        if (const size_t close = line.find(FieldMark); close != std::string::npos) {
            line.erase(close);
            ++passed;
        }
        // A line left empty by the cuts still counts, so an editable field with nothing typed
        // keeps a line count of 1, not 0.
        taken.push_back(line);
    }
    return taken;
}

bool HasMark(std::span<const uint8_t> buffer, uint16_t n) { return Line(buffer, n).find(FieldMark) != std::string::npos; }

}  // namespace

void MemoStoreEditBuffer(Machine& pc) {
    MemoDocument& doc = Document(pc);
    // Brings back the file's own columns, which building the buffer replaced. Both tables must
    // point at the same text blocks here, since FieldSetText below frees the block it finds in the
    // copy.
    doc.fields = doc.savedFields;
    const std::span<const uint8_t> buffer = EditBufferView(pc);
    const uint16_t lines = textkit::ListCount(buffer);
    uint16_t at = 0;
    for (int i = 0; i < doc.fieldCount; ++i) {
        MemoField& f = doc.fields[size_t(i)];
        while (at < lines && !HasMark(buffer, at)) ++at;
        std::vector<std::string> text;
        if (f.lineCount != 0) text = TakeFieldText(buffer, at, lines);
        else ++at;
        FieldSetText(pc, f, textkit::MakeTextList(text));
        if (f.lineCount != 0) f.lineCount = int16_t(text.size());
    }
    // Until this copy savedFields still points at the text blocks just freed.
    doc.savedFields = doc.fields;
}

}  // namespace memo
