// memo/document.h: the memo document (a form of labelled fields with print settings), the text
// format that templates (.MTP) and memos (.MMO) share, and its reader and writer.
//
// The file: a header line starting "LKS"; a settings line "cpi lpi top bottom left right"; then one
// block per field: "above column flags" (flags as eight binary digits), the label, the number N of
// text lines, and the N lines. Every line ends with CR LF.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace memo {

constexpr int kMaxFields = 21;
// Bit 3 of a field's flags: the label is centred on the line.
constexpr uint8_t kFlagCentred = 0x08;
// The longest line a text list holds (a length of FFh would end the list).
constexpr size_t kMaxLine = 254;
// The one block the file image is built in, and the edit buffer's size.
constexpr uint16_t kBlockSize = 32760;

struct MemoField {
    uint8_t flags = 0;
    uint8_t blankLinesAbove = 0;
    uint8_t textColumn = 0;   // the file's number; in the working table left margin + label length
    uint8_t width = 0;        // room for the text on a line
    bool hasText = false;     // an editable field (its line count in the file was not 0)
    int16_t lineCount = 0;
    uint16_t textSize = 0;    // the text block's bytes, its FFh included; 0 when none is held
    std::string label;
    machine::FarPtr text;     // a text list on the heap, one line a string
};

struct PrinterSettings {
    int16_t lineLength = 80;
    int16_t leftMargin = 10;
    int16_t rightMargin = 10;
    int16_t topMargin = 6;
    int16_t bottomMargin = 6;
    int16_t cpi = 10;
    int16_t lpi = 6;
    int16_t linesPerPage = 54;
    int16_t destination = 0;   // 0 the printer, 1 a disk file
};
constexpr int16_t kToPrinter = 0, kToDiskFile = 1;

struct MemoDocument {
    std::string header;
    int16_t fieldCount = 0;
    std::array<MemoField, kMaxFields> fields{};
    std::array<MemoField, kMaxFields> savedFields{};   // the file's own columns, for the writer
    PrinterSettings settings;
    bool rewrapPending = false;
};

// The memo unit: the document and the names the command loop keeps.
struct MemoUnit {
    MemoDocument doc;
    std::string documentName;                        // the file now loaded, template or memo
    std::string memoName, templateName, exportName;   // at most 13 characters each
    std::string programDirectory;                    // where the templates are, with its "\"
    std::string memoDirectory;                       // where memos and exports go, with its "\"
    machine::FarPtr editBuffer;                      // the command loop's EditBuffer block
};

MemoUnit& Memo(machine::Machine& pc);
MemoDocument& Document(machine::Machine& pc);

void MemoInit(machine::Machine& pc);
void MemoDefaultSettings(machine::Machine& pc);
// The derived settings: lineLength from cpi, linesPerPage from lpi and the two margins.
void MemoDeriveSettings(PrinterSettings& s);

// The next line of a file image: image[position..size); position and used advance together.
// False when the line, with its "~(" .. ")" spans, would not fit a line string.
bool MemoReadLine(std::span<const uint8_t> image, std::string& line, size_t& position, size_t& used, size_t size);
// The highest index (from 1) at or below position where s holds ch, or 0.
size_t MemoLastPos(size_t position, char ch, std::string_view s);
// A number of the settings or field line: index starts at 0 and is left on the blank that ended it.
uint8_t MemoParseDecimal(std::string_view line, size_t& index);
uint8_t MemoParseBinary(std::string_view line, size_t& index);
// s, then CR LF when asked, at out[count]; false (nothing written) when it does not fit.
bool MemoAppendLine(std::span<uint8_t> out, size_t& count, std::string_view s, bool withCrLf);

// 0 on success, -1 on failure (with its box shown); the document is unchanged on failure.
int16_t MemoReadFile(machine::Machine& pc, std::string_view directory, std::string_view name);
int16_t MemoWriteFile(machine::Machine& pc, std::string_view directory, std::string_view name);

// The text lines of field i of a table.
std::span<uint8_t> FieldText(machine::Machine& pc, const MemoField& f);
// Gives the field's text block back to the heap.
void FieldReleaseText(machine::Machine& pc, MemoField& f);
// A new text block holding the list; the old one is released.
void FieldSetText(machine::Machine& pc, MemoField& f, std::span<const uint8_t> list);

// The disk-error check after a file step: the error box when the step failed.
enum class DiskStep { Done, Retry, Failed };
DiskStep MemoDiskCheck(machine::Machine& pc);
// Runs a file step, and again while the user answers the error box with Continue; true when it
// succeeded.
template <class Step>
bool MemoDiskStep(machine::Machine& pc, Step step) {
    for (;;) {
        step();
        const DiskStep s = MemoDiskCheck(pc);
        if (s != DiskStep::Retry) return s == DiskStep::Done;
    }
}
// The overwrite question for an existing file: true for Yes.
bool MemoAskOverwrite(machine::Machine& pc, std::string_view name);
// A box with one line (^F the name) and Continue.
void MemoNotice(machine::Machine& pc, std::string_view line, std::string_view name);

}  // namespace memo
