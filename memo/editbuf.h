// memo/editbuf.h: the two flat views of the document built in the one EditBuffer block: the edit
// buffer the form editor works on (each field's text between two FieldMarks) and the print layout;
// the step that stores the edited text back into the fields; printing and the .TXT export.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "memo/document.h"
#include "platform/machine/machine.h"

namespace memo {

// Opens a field's text (after its label) and closes it (at the end of its last line) in the edit
// buffer; never in the layout, a file or on the screen.
constexpr char FieldMark = '\x15';

// The edit buffer is kept this far below the block's size, so that a wider margin, a deeper top
// margin or centred labels can always be built again in the block.
constexpr uint16_t kEditReserve = 1536;
constexpr uint16_t kEditLimit = kBlockSize - kEditReserve;

// A text list being written into a block: lines are appended, or text added to the last one, and
// the FFh end byte always follows the last line. A line longer than a list holds is cut, and one
// that does not fit the block is left out; both are noted.
struct MemoList {
    std::span<uint8_t> block;
    size_t end = 0;             // the place of the FFh
    size_t last = SIZE_MAX;     // the length byte of the last line, SIZE_MAX for none
    bool overlong = false;
    bool full = false;

    bool Sound() const { return !overlong && !full; }
};

void MemoListStart(MemoList& list, std::span<uint8_t> block);
void MemoListAppend(MemoList& list, std::string_view line);
void MemoListExtendLast(MemoList& list, std::string_view text);

// The builders over any table of fields (the reader checks a new document with them before it
// takes it). Both set each field's working textColumn and width.
void MemoBuildEditList(machine::Machine& pc, std::span<MemoField> fields, const PrinterSettings& s, MemoList& list);
void MemoBuildLayoutList(machine::Machine& pc, std::span<MemoField> fields, const PrinterSettings& s, int k,
                         MemoList& list);

// The EditBuffer block of the command loop (it must have been taken).
std::span<uint8_t> EditBufferView(machine::Machine& pc);

// The document into the EditBuffer as the edit buffer; back from it into the fields.
bool MemoBuildEditBuffer(machine::Machine& pc);
void MemoStoreEditBuffer(machine::Machine& pc);
// The print layout in the EditBuffer: k = lpi div 2 for the printer, 0 for a text file. False when
// it does not fit the block.
bool MemoBuildLayout(machine::Machine& pc, int k);
// Prints the document or exports it (after MemoStoreEditBuffer); the EditBuffer then holds the
// layout, and the edit buffer must be built again.
void MemoPrint(machine::Machine& pc, std::string_view directory, std::string_view name);
void MemoExportText(machine::Machine& pc, std::string_view directory, std::string_view name);

}  // namespace memo
