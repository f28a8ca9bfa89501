// calchelp/reader.h: the help text line reader: a window buffer over the file, line ends, tabs,
// cutting at a width with word wrap, the in-line markers, and the filter that reads a WordPerfect
// 5.x document as text.
//
// Line ends are 01h, 0Ah, 0Dh, 0Eh, 8Ah, 8Dh and 8Eh, CR LF counting as one. The markers, acted on
// once each per line and removed after the line is cut: "^P" counts the caller's sections down,
// "^I" and "^1" choose the highlight and the second colour, "^V" stands for the version, and "^C"
// at the start centres the rest of the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace calchelp {

// windowStart and windowEnd of a window that holds nothing, so that the next read loads it.
constexpr int32_t kEmptyWindow = -65535;
// The widest line a caller may ask for, and the longest line the reader gives.
constexpr uint16_t kMaxReadWidth = 72;
constexpr size_t kMaxLine = 80;
constexpr std::string_view kVersionText = "Abaxo version 1.00";

// The reader's window over the file being read; one, shared by the viewer and the printing.
struct HvFileWindow {
    uint16_t bufferSize = 0;
    int32_t windowStart = kEmptyWindow;   // file offset of the buffer's first byte
    int32_t windowEnd = kEmptyWindow;     // file offset of its last valid byte
    machine::FarPtr buffer;               // on the heap, or nil
    bool wordPerfect = false;
    int32_t fileSize = 0;                 // set by the caller once the file is open
};

HvFileWindow& HvWindow(machine::Machine& pc);

// Takes a buffer sized from the largest free heap block (32767, the free size less 8000, or 256
// bytes) unless one is held.
void HvAllocBuffer(machine::Machine& pc);
void HvFreeBuffer(machine::Machine& pc);

// Reads the line that starts at file position pos, cut to width characters (at most 72), with its
// colour; with advance, pos moves to the start of the next line. file is open as a file of bytes.
void HvReadLine(machine::Machine& pc, rt::File& file, int32_t& pos, std::string& line, uint8_t& attr, bool advance,
                uint16_t width, uint16_t& sections);

}  // namespace calchelp
