// textkit/ioerror.cpp: the error-text unit: the message for the result code of the last file
// operation, kept for the message boxes' "^E".
#include <array>

#include "platform/runtime/errors.h"
#include "textkit/strings.h"

namespace textkit {

namespace {

struct ErrorTextState {
    std::string text;   // at most 37 characters, empty at start
};

struct CodeText {
    uint16_t code;
    std::string_view text;
};

constexpr std::array<CodeText, 41> kMessages = {{
    {1, "Invalid function number."},
    {2, "File not found."},
    {3, "Path not found."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "Invalid file handle."},
    {12, "Invalid file access code."},
    {15, "Invalid drive number."},
    {16, "Cannot remove current directory."},
    {17, "Cannot rename across drives."},
    {100, "Disk read error."},
    {101, "Disk full."},
    {102, "File not assigned."},
    {103, "File not open."},
    {104, "File not open for input."},
    {105, "File not open for output."},
    {106, "Invalid numeric format."},
    {150, "Disk is write-protected."},
    {151, "Unknown unit."},
    {152, "Drive not ready."},
    {153, "Unknown command."},
    {154, "CRC error in data."},
    {155, "Bad drive request."},
    {156, "Disk seek error."},
    {157, "Unknown media type."},
    {158, "Sector not found."},
    {159, "Printer out of paper."},
    {160, "Device write fault."},
    {161, "Device read fault."},
    {162, "Hardware failure."},
    {200, "Division by zero."},
    {201, "Range check error."},
    {202, "Stack overflow error."},
    {203, "Heap overflow error."},
    {204, "Invalid pointer operation."},
    {205, "Floating point overflow."},
    {206, "Floating point underflow."},
    {207, "Invalid floating point operation."},
    {208, "Overlay manager not installed."},
    {209, "Overlay file read error."},
    {0xFFFF, "Unknown Error."},
}};

}  // namespace

std::string_view IoErrorMessage(uint16_t code) {
    for (const CodeText& m : kMessages) {
        if (m.code == code) return m.text;
    }
    return kMessages.back().text;
}

std::string IoErrorText(machine::Machine& pc) {
    std::string& text = pc.State<ErrorTextState>().text;
    const uint16_t code = rt::IoResult(pc);
    if (code == 0) {
        text.clear();
        return text;
    }
    // A failed step may have left a sector half written: write back and drop the disk buffers.
    machine::Regs r;
    r.SetAH(0x0D);
    pc.Intr(0x21, r);
    text = IoErrorMessage(code);
    return text;
}

const std::string& ErrorText(machine::Machine& pc) { return pc.State<ErrorTextState>().text; }

}  // namespace textkit
