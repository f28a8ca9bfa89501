// textkit/video.cpp: the text video unit: detection through the video BIOS, and the writers that
// store straight into the text page, waiting for the CGA's horizontal retrace when asked to.
#include "textkit/video.h"

#include <algorithm>

namespace textkit {

namespace {

using machine::Machine;
using machine::Regs;

constexpr uint16_t kBiosMode = 0x0049, kBiosColumns = 0x004A, kBiosRowsMinusOne = 0x0084;
constexpr uint16_t kCgaStatus = 0x03DA;
constexpr uint8_t kHorizontalRetrace = 0x01;
// A scan line lasts well under a hundred port reads; past this the status port is not a CGA's.
constexpr int kRetracePolls = 4096;

Regs VideoBios(Machine& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx;
    pc.Intr(0x10, r);
    return r;
}

// The text page as the writers see it: byte offsets from its start, each access checked to lie in
// the page and, with snowWait, made inside one horizontal retrace with interrupts off.
class TextPage {
public:
    explicit TextPage(Machine& pc) : pc_(pc), st_(Video(pc)) {
        base_ = machine::Memory::Lin(st_.videoSegment, st_.videoOffset);
        bytes_ = int(st_.rows) * int(st_.columns) * 2;
    }

    int Offset(int row, int col) const { return ((row - 1) * int(st_.columns) + (col - 1)) * 2; }
    int Columns() const { return st_.columns; }
    int Rows() const { return st_.rows; }

    uint8_t Get8(int off) {
        if (!Has(off)) return 0;
        Begin();
        const uint8_t v = pc_.mem.Read8(base_ + uint32_t(off));
        End();
        return v;
    }
    void Put8(int off, uint8_t v) {
        if (!Has(off)) return;
        Begin();
        pc_.mem.Write8(base_ + uint32_t(off), v);
        End();
    }
    uint16_t Get16(int off) {
        if (!Has(off) || !Has(off + 1)) return 0;
        Begin();
        const uint16_t v = pc_.mem.Read16(base_ + uint32_t(off));
        End();
        return v;
    }
    void Put16(int off, uint16_t v) {
        if (!Has(off) || !Has(off + 1)) return;
        Begin();
        pc_.mem.Write16(base_ + uint32_t(off), v);
        End();
    }

private:
    bool Has(int off) const { return off >= 0 && off < bytes_; }
    // Snow comes from the CPU and the beam reaching the memory at once: wait for the end of a
    // retrace already under way, then for the start of the next, and make the one access there.
    void Begin() {
        if (st_.snowWait == 0) return;
        pc_.Cli();
        for (int i = 0; i < kRetracePolls && (pc_.In8(kCgaStatus) & kHorizontalRetrace) != 0; ++i) {
        }
        for (int i = 0; i < kRetracePolls && (pc_.In8(kCgaStatus) & kHorizontalRetrace) == 0; ++i) {
        }
    }
    void End() {
        if (st_.snowWait != 0) pc_.Sti();
    }

    Machine& pc_;
    const VideoState& st_;
    uint32_t base_ = 0;
    int bytes_ = 0;
};

bool Usable(uint8_t height, uint8_t width) { return int8_t(height) > 0 && int8_t(width) > 0; }

// One rectangle filler: in word mode every cell gets value; in byte mode only the byte at `first`
// (0 the character, 1 the attribute) of each cell gets value's low byte.
void VidFillCore(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, int first, bool wordMode,
                 uint16_t value) {
    if (!Usable(height, width)) return;
    TextPage page(pc);
    int off = page.Offset(row, col) + first;
    for (int r = 0; r < height; ++r, off += (page.Columns() - width) * 2) {
        for (int c = 0; c < width; ++c, off += 2) {
            if (wordMode) page.Put16(off, value);
            else page.Put8(off, uint8_t(value));
        }
    }
}

// One masked filler: each attribute becomes (old AND andMask) OR orAttr, xor with xorMask; with
// withChar the character becomes ch.
void VidMaskCore(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t andMask,
                 uint8_t orAttr, uint8_t xorMask, bool withChar, uint8_t ch) {
    if (!Usable(height, width)) return;
    TextPage page(pc);
    int off = page.Offset(row, col);
    for (int r = 0; r < height; ++r, off += (page.Columns() - width) * 2) {
        for (int c = 0; c < width; ++c, off += 2) {
            if (withChar) page.Put8(off, ch);
            page.Put8(off + 1, uint8_t(((page.Get8(off + 1) & andMask) | orAttr) ^ xorMask));
        }
    }
}

struct Clip {
    int firstRow = 0, firstCol = 0;   // screen cell of the first drawn cell
    int skipRows = 0, skipCols = 0;   // block rows and columns left out
    int drawRows = 0, drawCols = 0;
    int width = 0;
};

// The part of a block at (row, col) that lies on the screen; false when none does.
bool ClipBlock(const TextPage& page, int row, int col, ConstScreenBlock block, Clip& c) {
    if (block.size() < 2) return false;
    const int width = block[0], height = block[1];
    if (width == 0 || height == 0 || col > page.Columns() || row > page.Rows()) return false;
    if (col + width - 1 < 1 || row + height - 1 < 1) return false;
    c.width = width;
    c.skipRows = std::max(0, 1 - row);
    c.skipCols = std::max(0, 1 - col);
    c.firstRow = std::max(row, 1);
    c.firstCol = std::max(col, 1);
    c.drawCols = std::min(width - c.skipCols, page.Columns() - c.firstCol + 1);
    c.drawRows = std::min(height - c.skipRows, page.Rows() - c.firstRow + 1);
    return c.drawCols > 0 && c.drawRows > 0;
}

void PutBlock(Machine& pc, int row, int col, ConstScreenBlock block, bool charsOnly) {
    TextPage page(pc);
    Clip c;
    if (!ClipBlock(page, row, col, block, c)) return;
    for (int r = 0; r < c.drawRows; ++r) {
        int off = page.Offset(c.firstRow + r, c.firstCol);
        for (int k = 0; k < c.drawCols; ++k, off += 2) {
            const size_t at = 2 + 2 * (size_t(c.skipRows + r) * size_t(c.width) + size_t(c.skipCols + k));
            if (at + 1 >= block.size()) return;  // a short block ends the drawing where its bytes end
            if (charsOnly) page.Put8(off, block[at]);
            else page.Put16(off, uint16_t(block[at] | block[at + 1] << 8));
        }
    }
}

void FillDetected(Machine& pc, VideoState& st) {
    auto& mem = pc.mem;
    st.savedCursorShape = VidGetCursorShape(pc);
    st.columns = uint8_t(mem.Byte(machine::kDataSeg, kBiosColumns));
    st.rows = uint8_t(mem.Byte(machine::kDataSeg, kBiosRowsMinusOne) + 1);
    if (st.rows == 1) st.rows = 25;  // no EGA-class BIOS keeps the row count
    st.snowWait = 0;
    st.videoOffset = 0;
    if (mem.Byte(machine::kDataSeg, kBiosMode) == 7) {
        st.videoSegment = 0xB000;
        st.adapter = AdapterMono;
        return;
    }
    st.videoSegment = 0xB800;
    st.adapter = AdapterCga;
    if (VidIsMcga(pc)) st.adapter = AdapterMcga;
    if (VidHasEga(pc)) st.adapter = VidHasDcc(pc) ? AdapterVga : AdapterEga;
}

}  // namespace

VideoState& Video(Machine& pc) { return pc.State<VideoState>(); }

// ---- start and modes ----

void VidInit(Machine& pc) { VidDetect(pc); }

void VidDetect(Machine& pc) {
    VideoState& st = Video(pc);
    const uint8_t mode = VidGetMode(pc);
    st.savedMode = mode;
    if (mode != 2 && mode != 3 && mode != 7) VidSetMode(pc, 3);
    FillDetected(pc, st);
}

void VidDetectAsFound(Machine& pc) {
    VideoState& st = Video(pc);
    FillDetected(pc, st);
    if (st.adapter != AdapterMono && !VidHasEga(pc)) st.snowWait = 1;
}

void VidSetLines50(Machine& pc) {
    Video(pc).savedMode = VidGetMode(pc);
    VidSetMode(pc, 3);
    VideoBios(pc, 0x1112, 0x0000);  // the ROM's 8x8 set into block 0: 43 rows on an EGA, 50 on a VGA
}

void VidRestoreMode(Machine& pc) { VidSetMode(pc, Video(pc).savedMode); }

uint8_t VidGetMode(Machine& pc) { return VideoBios(pc, 0x0F00).AL(); }

void VidSetMode(Machine& pc, uint8_t mode) { VideoBios(pc, mode); }

bool VidIsMcga(Machine& pc) {
    const Regs r = VideoBios(pc, 0x1A00);
    return r.AL() == 0x1A && (r.BL() == 0x0B || r.BL() == 0x0C);
}

bool VidHasDcc(Machine& pc) { return VideoBios(pc, 0x1A00).AL() == 0x1A; }

// BH comes back as 0 (colour) or 1 (mono) from an EGA-class BIOS; any other BIOS leaves it alone.
bool VidHasEga(Machine& pc) { return VideoBios(pc, 0x1200, 0xFF10).BH() != 0xFF; }

// ---- cursor ----

void VidSetCursorShape(Machine& pc, uint8_t startLine, uint8_t endLine) {
    VideoBios(pc, 0x0100, 0, uint16_t(startLine << 8 | endLine));
}

uint16_t VidGetCursorShape(Machine& pc) { return VideoBios(pc, 0x0300, 0x0000).cx; }

void VidGotoRC(Machine& pc, uint8_t row, uint8_t col) {
    VideoBios(pc, 0x0200, 0x0000, 0, uint16_t(uint8_t(row - 1) << 8 | uint8_t(col - 1)));
}

uint8_t VidCursorRow(Machine& pc) { return uint8_t(VideoBios(pc, 0x0300, 0x0000).DH() + 1); }
uint8_t VidCursorCol(Machine& pc) { return uint8_t(VideoBios(pc, 0x0300, 0x0000).DL() + 1); }

// ---- writers ----

void VidWriteCore(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars) {
    TextPage page(pc);
    int off = page.Offset(row, col);
    for (const uint8_t ch : chars) {
        if (attr == KeepAttr) page.Put8(off, ch);
        else page.Put16(off, uint16_t(ch | attr << 8));
        off += 2;
    }
}

namespace {
std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

void VidWriteStr(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::string_view s) {
    VidWriteCore(pc, row, col, attr, Bytes(s.substr(0, std::min<size_t>(s.size(), 255))));
}

void VidWriteKeep(Machine& pc, uint8_t row, uint8_t col, std::string_view s) { VidWriteStr(pc, row, col, KeepAttr, s); }

void VidWriteCentred(Machine& pc, uint8_t row, uint8_t leftCol, uint8_t rightCol, uint8_t attr, std::string_view s) {
    const int length = int(std::min<size_t>(s.size(), 255));
    const int first = (int(leftCol) + int(rightCol) + 1 - length) / 2;
    VidWriteStr(pc, row, uint8_t(first), attr, s);
}

void VidPutChar(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, uint8_t ch) {
    const uint8_t one[1] = {ch};
    VidWriteCore(pc, row, col, attr, one);
}

void VidWriteSliceW(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars,
                    uint16_t start, uint16_t count) {
    if (start >= chars.size()) return;
    VidWriteCore(pc, row, col, attr, chars.subspan(start, std::min<size_t>(count, chars.size() - start)));
}

void VidWriteSlice(Machine& pc, uint8_t row, uint8_t col, uint8_t attr, std::span<const uint8_t> chars, uint8_t start,
                   uint8_t count) {
    VidWriteSliceW(pc, row, col, attr, chars, start, count);
}

// ---- rectangles ----

void VidFillRect(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t attr, uint8_t ch) {
    if (attr == KeepAttr) VidFillCore(pc, row, col, height, width, 0, false, ch);
    else VidFillCore(pc, row, col, height, width, 0, true, uint16_t(ch | attr << 8));
}

void VidFillAttr(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t attr) {
    if (attr == KeepAttr) return;
    VidFillCore(pc, row, col, height, width, 1, false, attr);
}

void VidXorAttr(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t mask) {
    VidMaskCore(pc, row, col, height, width, 0xFF, 0x00, mask, false, 0);
}

void VidMaskFill(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t andMask,
                 uint8_t orAttr, uint8_t ch) {
    VidMaskCore(pc, row, col, height, width, andMask, orAttr, 0x00, true, ch);
}

void VidMaskAttr(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t andMask,
                 uint8_t orAttr) {
    if (orAttr == KeepAttr) return;
    VidMaskCore(pc, row, col, height, width, andMask, orAttr, 0x00, false, 0);
}

// ---- frames ----

void VidBox(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t fillAttr,
            uint8_t frameAttr, const FrameChars& frame) {
    if (height < 2 || width < 2) return;
    const uint8_t inner = uint8_t(width - 2);
    const uint8_t right = uint8_t(col + width - 1), bottom = uint8_t(row + height - 1);
    VidPutChar(pc, row, col, frameAttr, frame[0]);
    VidFillRect(pc, row, uint8_t(col + 1), 1, inner, frameAttr, frame[1]);
    VidPutChar(pc, row, right, frameAttr, frame[2]);
    for (uint8_t r = uint8_t(row + 1); r < bottom; ++r) {
        VidPutChar(pc, r, col, frameAttr, frame[3]);
        if (fillAttr != KeepAttr) VidFillRect(pc, r, uint8_t(col + 1), 1, inner, fillAttr, frame[4]);
        VidPutChar(pc, r, right, frameAttr, frame[5]);
    }
    VidPutChar(pc, bottom, col, frameAttr, frame[6]);
    VidFillRect(pc, bottom, uint8_t(col + 1), 1, inner, frameAttr, frame[7]);
    VidPutChar(pc, bottom, right, frameAttr, frame[8]);
}

void VidShadowBox(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, uint8_t fillAttr,
                  uint8_t frameAttr, const FrameChars& frame, uint8_t shadowWidth) {
    constexpr uint8_t kShadow = 0x08;
    VidBox(pc, row, col, height, width, fillAttr, frameAttr, frame);
    VidFillAttr(pc, uint8_t(row + 1), uint8_t(col + width), height, shadowWidth, kShadow);
    VidFillAttr(pc, uint8_t(row + height), uint8_t(col + shadowWidth), 1, width, kShadow);
}

// ---- saved rectangles ----

uint16_t VidSaveSize(uint8_t height, uint8_t width) { return uint16_t((height * width + 1) * 2); }

void VidSaveRect(Machine& pc, uint8_t row, uint8_t col, uint8_t height, uint8_t width, ScreenBlock block) {
    if (block.size() < 2) return;
    block[0] = width;
    block[1] = height;
    TextPage page(pc);
    size_t at = 2;
    for (int r = 0; r < height; ++r) {
        int off = page.Offset(row + r, col);
        for (int c = 0; c < width; ++c, off += 2, at += 2) {
            if (at + 1 >= block.size()) return;
            const uint16_t cell = page.Get16(off);
            block[at] = uint8_t(cell);
            block[at + 1] = uint8_t(cell >> 8);
        }
    }
}

void VidRestoreRect(Machine& pc, int row, int col, ConstScreenBlock block) { PutBlock(pc, row, col, block, false); }

void VidPutBlockChars(Machine& pc, int row, int col, ConstScreenBlock block) { PutBlock(pc, row, col, block, true); }

// ---- single cells ----

uint8_t VidGetChar(Machine& pc, uint8_t row, uint8_t col) {
    TextPage page(pc);
    return page.Get8(page.Offset(row, col));
}

uint8_t VidGetAttr(Machine& pc, uint8_t row, uint8_t col) {
    TextPage page(pc);
    return page.Get8(page.Offset(row, col) + 1);
}

void VidPutAttr(Machine& pc, uint8_t row, uint8_t col, uint8_t attr) {
    TextPage page(pc);
    page.Put8(page.Offset(row, col) + 1, attr);
}

}  // namespace textkit
