// ropegame/display.cpp: the rope game's display and input layer: picture blits, XOR sprites through a
// scratch buffer, the rope's pixels, adapter detection, the mouse and the keyboard.
#include <algorithm>
#include <cstdlib>

#include "platform/runtime/heap.h"
#include "platform/runtime/input.h"
#include "ropegame/artwork.h"
#include "ropegame/game.h"

namespace ropegame {

namespace {

using machine::Regs;

// Draws the game in either of two screen formats and polls its input. Nearly every drawing routine
// asks EgaPath and then works on EGA planes or CGA's interleaved rows. Sprites go through
// SpriteArea, which reads a screen rectangle into the game state's scratch buffer, XORs frames
// into it and writes it back; the buffer is shared, so only one SpriteArea may be in use at a
// time. EGA routines put the write registers they change back to their defaults, and the others
// rely on that.
constexpr uint16_t kEgaSeg = 0xA000, kCgaSeg = 0xB800;
constexpr uint16_t kSeqPort = 0x3C4, kGcPort = 0x3CE;
constexpr uint8_t kMapMask = 0x02, kGcRotate = 0x03, kGcReadMap = 0x04, kGcMode = 0x05, kGcBitMask = 0x08;
// One empty loop iteration on the processors the game was made for.
constexpr uint64_t kLoopNs = 500;

// A word written to the port sets the index register from its low byte and the data register from
// its high byte: mask 4 goes out as 0402h.
void MapMask(Machine& pc, uint8_t mask) { pc.Out16(kSeqPort, uint16_t(kMapMask | mask << 8)); }
void Gc(Machine& pc, uint8_t index, uint8_t value) { pc.Out16(kGcPort, uint16_t(index | value << 8)); }

// CGA memory holds the even rows from 0 and the odd rows from 2000h, 80 bytes each. Row 25 starts
// at 2000h + 12 * 80 = 23C0h.
uint16_t CgaRowStart(int y) { return uint16_t((y % 2) * 0x2000 + (y / 2) * 80); }
// From an even row the next lies 2000h further on; from an odd row it is back in the first bank
// and 80 bytes down. From 23C0h, row 25, this gives 0410h, row 26.
uint16_t CgaNextRow(uint16_t off) { return off < 0x2000 ? uint16_t(off + 0x2000) : uint16_t(off - 0x2000 + 80); }

// Sizes and places are in pixels. Widths and x places must be multiples of 8, because DrawPicture
// divides them into whole bytes.
struct PicPlace {
    Picture picture;
    int width, height, egaX, egaY, cgaX, cgaY;
};
constexpr PicPlace kBackground{Picture::Background, 320, 200, 0, 0, 0, 0};
constexpr PicPlace kTitle{Picture::Title, 136, 43, 88, 25, 88, 26};
constexpr PicPlace kGameOver{Picture::GameOver, 152, 25, 88, 92, 88, 92};
constexpr PicPlace kLostLine{Picture::LostLine, 112, 36, 104, 84, 104, 84};

// The title lands at 40 * 25 + 11 = 1011 on the EGA, 17 bytes per plane row, and at 1040 + 22 =
// 1062 on the CGA, 34 bytes per row.
void DrawPicture(Machine& pc, const PicPlace& p) {
    if (EgaPath(pc)) {
        PicBlitEga(pc, PictureBytes(p.picture, true), uint16_t(40 * p.egaY + p.egaX / 8), uint16_t(p.width / 8),
                   uint16_t(p.height));
    } else {
        PicBlitCga(pc, PictureBytes(p.picture, false), uint16_t(CgaRowStart(p.cgaY) + p.cgaX / 4), uint16_t(p.width / 4),
                   uint16_t(p.height));
    }
}

// The sprite routines' three stages: the screen rectangle into the scratch buffer, frames XORed
// into it, and the rectangle back to the screen in one write.
class SpriteArea {
public:
    // column counts steps of 8 pixels, which are one byte in an EGA plane and two bytes on the
    // CGA. The sizes and the start must be set before Read, which uses them all.
    SpriteArea(Machine& pc, int16_t column, int16_t top, int sizeIndex, int rows)
        : pc_(pc), s_(Game(pc)), ega_(EgaPath(pc)), rows_(rows) {
        const int units = SizeUnits(sizeIndex);
        // An EGA buffer row holds the row's four plane parts one after another, as the frames do.
        rowBytes_ = ega_ ? 4 * units : 2 * units;
        planeBytes_ = units;
        start_ = ega_ ? uint16_t(40 * top + column) : uint16_t(CgaRowStart(top) + 2 * column);
        Read();
    }
    // XORs frame slot `slot` into the buffer from buffer row `row` on.
    void Xor(int slot, int row) {
        const int slotBytes = ega_ ? kEgaSlotBytes : kCgaSlotBytes;
        const auto frames = FrameBytes(ega_);
        const size_t from = size_t(slot) * size_t(slotBytes), at = size_t(row * rowBytes_);
        // The whole slot is XORed whatever the sprite's size. Bytes beyond the rectangle stay in
        // the buffer and never reach the screen; the second condition stops at the buffer's end
        // when a frame starts at a lower row.
        for (size_t i = 0; i < size_t(slotBytes) && at + i < s_.scratchBuffer.size(); ++i)
            s_.scratchBuffer[at + i] ^= frames[from + i];
    }
    void Write() {
        if (!ega_) {
            uint16_t off = start_;
            for (int r = 0; r < rows_; ++r, off = CgaNextRow(off))
                for (int b = 0; b < rowBytes_; ++b) pc_.mem.SetByte(kCgaSeg, uint16_t(off + b), s_.scratchBuffer[size_t(r * rowBytes_ + b)]);
            return;
        }
        for (int r = 0; r < rows_; ++r)
            for (int plane = 0; plane < 4; ++plane) {
                // Lets the CPU's writes reach this one plane only.
                MapMask(pc_, uint8_t(1 << plane));
                for (int b = 0; b < planeBytes_; ++b)
                    pc_.mem.SetByte(kEgaSeg, uint16_t(start_ + 40 * r + b),
                                    s_.scratchBuffer[size_t(r * rowBytes_ + plane * planeBytes_ + b)]);
            }
        // Opens all four planes again; PixXorPlot sets no map mask of its own and would otherwise
        // change a single plane.
        MapMask(pc_, 0x0F);
    }

private:
    void Read() {
        if (!ega_) {
            uint16_t off = start_;
            for (int r = 0; r < rows_; ++r, off = CgaNextRow(off))
                for (int b = 0; b < rowBytes_; ++b) s_.scratchBuffer[size_t(r * rowBytes_ + b)] = pc_.mem.Byte(kCgaSeg, uint16_t(off + b));
            return;
        }
        for (int r = 0; r < rows_; ++r)
            for (int plane = 0; plane < 4; ++plane) {
                // Reads are steered by this register, not by the map mask. It needs no resetting,
                // since PixRead also selects its plane before each read.
                Gc(pc_, kGcReadMap, uint8_t(plane));
                for (int b = 0; b < planeBytes_; ++b)
                    s_.scratchBuffer[size_t(r * rowBytes_ + plane * planeBytes_ + b)] =
                        pc_.mem.Byte(kEgaSeg, uint16_t(start_ + 40 * r + b));
            }
    }

    Machine& pc_;
    GameState& s_;
    bool ega_;
    int rows_, rowBytes_ = 0, planeBytes_ = 0;
    uint16_t start_ = 0;
};

// A BIOS keyboard buffer with something in it: its head and tail pointers differ.
bool KeyInBuffer(Machine& pc) { return pc.mem.Word(machine::kDataSeg, 0x1A) != pc.mem.Word(machine::kDataSeg, 0x1C); }


}  // namespace

bool EgaPath(Machine& pc) { return Game(pc).videoPath == kEgaPath; }

// Takes the source as rows of four plane parts and sends each part to the same address under a
// different map mask.
void PicBlitEga(Machine& pc, std::span<const uint8_t> source, uint16_t dest, uint16_t bytesPerPlaneRow, uint16_t rows) {
    size_t at = 0;
    for (uint16_t r = 0; r < rows; ++r, dest = uint16_t(dest + 40)) {
        for (int plane = 0; plane < 4; ++plane) {
            MapMask(pc, uint8_t(1 << plane));
            // A source that runs out gives a length of 0, so the remaining rows stay as they are
            // on the screen.
            const size_t n = std::min<size_t>(bytesPerPlaneRow, source.size() - std::min(at, source.size()));
            pc.mem.WriteBlock(machine::Memory::Lin(kEgaSeg, dest), source.subspan(std::min(at, source.size()), n));
            at += bytesPerPlaneRow;
        }
    }
    MapMask(pc, 0x0F);
}

// The source rows are in plain top-to-bottom order; only the destination is interleaved.
void PicBlitCga(Machine& pc, std::span<const uint8_t> source, uint16_t dest, uint16_t bytesPerRow, uint16_t rows) {
    size_t at = 0;
    for (uint16_t r = 0; r < rows; ++r, dest = CgaNextRow(dest), at += bytesPerRow) {
        const size_t n = std::min<size_t>(bytesPerRow, source.size() - std::min(at, source.size()));
        pc.mem.WriteBlock(machine::Memory::Lin(kCgaSeg, dest), source.subspan(std::min(at, source.size()), n));
    }
}

void PicBackground(Machine& pc) { DrawPicture(pc, kBackground); }
void PicTitle(Machine& pc) { DrawPicture(pc, kTitle); }
void PicGameOver(Machine& pc) { DrawPicture(pc, kGameOver); }
void PicLostLine(Machine& pc) { DrawPicture(pc, kLostLine); }

// XORs the frame onto the screen, so the same call again removes it. The size comes from set + e
// but the frame slot from set alone: set 2, frame 3 is slot 21.
void SprDraw(Machine& pc, int16_t column, int16_t top, int16_t frame, int16_t set, int16_t e) {
    const int index = set + e;
    SpriteArea area(pc, column, top, index, SizeRows(index));
    area.Xor(9 * set + frame, 0);
    area.Write();
}

// XORing the old phase takes it off and the new one puts it on, both in the buffer, so the screen
// never shows the sprite missing. Equal phases cancel and change nothing.
void SprMoveH(Machine& pc, int16_t column, int16_t top, int16_t newPhase, int16_t oldPhase, int16_t kind) {
    SpriteArea area(pc, column, top, kind, SizeRows(kind));
    area.Xor(9 * kind + oldPhase, 0);
    area.Xor(9 * kind + newPhase, 0);
    area.Write();
}

// Moves a sprite by one row. The rectangle starts a row above it and is two rows taller, so buffer
// row 1 is the old place: with top 50, the frame goes from row 50 to 49 when dir is 0 and to 51
// otherwise.
void SprMoveV(Machine& pc, int16_t column, int16_t top, int16_t dir, int16_t frame, int16_t set, int16_t e) {
    const int index = set + e;
    SpriteArea area(pc, column, int16_t(top - 1), index, SizeRows(index) + 2);
    area.Xor(9 * set + frame, 1);
    area.Xor(9 * set + frame, dir == 0 ? 0 : 2);
    area.Write();
}

// Rounds up: 15 rows and 16 rows both give 8.
uint8_t SprHalfHeight(int index) {
    const int rows = SizeRows(index);
    return uint8_t((rows + (rows & 1)) / 2);
}

// In pixels, 4 less than half the full width: 3 units are 24 pixels wide and give 8.
uint8_t SprHalfWidth(int index) { return uint8_t((4 * SizeUnits(index) - 4) & 0xFF); }

// Plotting the same colour twice restores the pixel. x and y must lie on the screen, as nothing
// checks them.
void PixXorPlot(Machine& pc, int16_t x, int16_t y, uint8_t colour) {
    if (!EgaPath(pc)) {
        const uint16_t off = uint16_t(CgaRowStart(y) + x / 4);
        // The leftmost of a byte's four pixels is in its top two bits: x = 5 is in byte 1, shifted
        // by 4.
        pc.mem.SetByte(kCgaSeg, off, uint8_t(pc.mem.Byte(kCgaSeg, off) ^ ((colour & 3) << (2 * (3 - x % 4)))));
        return;
    }
    const uint16_t off = uint16_t(40 * y + x / 8);
    // In write mode 2 the low four bits of the byte written are a colour, one bit for each plane.
    Gc(pc, kGcMode, 2);
    // Limits the write to one pixel: x = 10 is in byte 1 with mask 20h.
    Gc(pc, kGcBitMask, uint8_t(1 << (7 - x % 8)));
    // Selects XOR with the latches, without rotation.
    Gc(pc, kGcRotate, 0x18);
    // Without this read the XOR, and the seven pixels masked out, would use whatever an earlier
    // read had left there.
    pc.mem.Byte(kEgaSeg, off);   // loads the latches
    pc.mem.SetByte(kEgaSeg, off, colour);
    // The blits and SpriteArea set only the map mask and expect plain writes of whole bytes.
    Gc(pc, kGcRotate, 0);
    Gc(pc, kGcMode, 0);
    Gc(pc, kGcBitMask, 0xFF);
}

// Returns 0 to 3 on the CGA. On the EGA it gathers one bit from each plane, plane 0 lowest, for 0
// to 15.
uint8_t PixRead(Machine& pc, int16_t x, int16_t y) {
    if (!EgaPath(pc)) return uint8_t((pc.mem.Byte(kCgaSeg, uint16_t(CgaRowStart(y) + x / 4)) >> (2 * (3 - x % 4))) & 3);
    const uint16_t off = uint16_t(40 * y + x / 8);
    uint8_t colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        Gc(pc, kGcReadMap, uint8_t(plane));
        colour |= uint8_t(((pc.mem.Byte(kEgaSeg, off) >> (7 - x % 8)) & 1) << plane);
    }
    return colour;
}

// Returns 4 for a VGA, 3 for an EGA, 1 for monochrome and 2 for a CGA. The newest adapter is asked
// for first because a VGA also passes the EGA test.
uint16_t GameDetectAdapter(Machine& pc) {
    // The VGA's state information is written into a 64-byte buffer of ours.
    const FarPtr buffer = rt::TryGetMem(pc, 64);
    // Without memory for the buffer the VGA question is skipped and the tests below decide.
    if (!buffer.IsNil()) {
        Regs r;
        r.ax = 0x1B00;
        r.bx = 0;
        r.es = buffer.seg;
        r.di = buffer.off;
        pc.Intr(0x10, r);
        rt::FreeMem(pc, buffer, 64);
        // The BIOS returns the function number in AL only if it supports the call.
        if (r.AL() == 0x1B) return 4;
    }
    // The BIOS keeps its EGA information byte here; it is 0 without such an adapter.
    if (pc.mem.Byte(machine::kDataSeg, 0x87) != 0) return 3;
    // Both video bits of the equipment word set mean a monochrome display.
    if ((pc.mem.Word(machine::kDataSeg, 0x10) & 0x30) == 0x30) return 1;
    return 2;
}

void GameSetVideoMode(Machine& pc, uint8_t mode) {
    Regs r;
    // Widening the mode leaves AH at 0, the BIOS function that sets the mode.
    r.ax = mode;
    pc.Intr(0x10, r);
}

bool GameMousePresent(Machine& pc) {
    const FarPtr v = pc.GetVector(0x33);
    // A vector that points at a bare IRET (CFh) has no driver behind it.
    return v.off != 0 && pc.mem.Byte(v) != 0xCF;
}

uint16_t GameMouseReset(Machine& pc) {
    Regs r;   // function 0: AX as the driver answers it
    pc.Intr(0x33, r);
    return r.ax;
}

// Turns mouse motion into the scan code of an arrow key, the value GameReadKey gives for that key.
// The larger axis wins, a tie goes to the horizontal one, and fewer than 8 steps give 0.
uint8_t GameMouseMotionKey(Machine& pc) {
    int16_t dx = 0, dy = 0;
    rt::MouseMotion(pc, dx, dy);
    const uint8_t lowX = uint8_t(dx), lowY = uint8_t(dy);
    if (lowX == 0 && lowY == 0) return 0;
    // Negating the low byte gives the distance: dx = -10 has low byte F6h, which becomes 10 and
    // yields 4Bh, left.
    const int magX = dx < 0 ? uint8_t(-lowX) : lowX;
    const int magY = dy < 0 ? uint8_t(-lowY) : lowY;
    if (magX >= magY) return magX < 8 ? 0 : dx < 0 ? 0x4B : 0x4D;
    return magY < 8 ? 0 : dy < 0 ? 0x48 : 0x50;
}

bool GameMouseClicked(Machine& pc) {
    if ((rt::MouseGet(pc).buttons & 1) == 0) return false;
    // Waits for the button to be released, so one press counts as one click however long it is
    // held.
    while (rt::MouseGet(pc).buttons & 1) {
    }
    return true;
}

// Leaves the key in the buffer. The buffer is tested again after the idle step, so a key that
// arrives meanwhile is reported at once.
bool GameKeyWaiting(Machine& pc) {
    pc.SafePoint();
    if (KeyInBuffer(pc)) return true;
    // Nothing typed: this poll is where a spinning loop lets time pass.
    pc.InputWait(machine::WaitKind::Poll);
    pc.Idle();
    return KeyInBuffer(pc);
}

// DOS function 07h waits for a character and does not echo it.
uint8_t GameReadChar(Machine& pc) {
    Regs r;
    r.SetAH(0x07);
    pc.Intr(0x21, r);
    return r.AL();
}

// DOS delivers a special key as 0 followed by its scan code, so a second read fetches the code.
// Left arrow thus returns 4Bh, the same value as the letter K.
uint8_t GameReadKey(Machine& pc) {
    const uint8_t c = GameReadChar(pc);
    return c == 0 ? GameReadChar(pc) : c;
}

// Does not wait for input, though a click holds it until the button is up. The key is taken out of
// the buffer so that the next read does not get it.
bool GameWaitKeyOrClick(Machine& pc) {
    if (Game(pc).mouseOn && GameMouseClicked(pc)) return true;
    if (!GameKeyWaiting(pc)) return false;
    GameReadKey(pc);
    return true;
}

void GameFlushKeys(Machine& pc) {
    pc.SafePoint();
    while (KeyInBuffer(pc)) {
        // Reads whole keys, so the scan code of a special key is not left behind as a character.
        GameReadKey(pc);
        // Keys that arrive during this pause, such as repeats of a key still held, are dropped on
        // the next round.
        GameDelay(pc, 100);
        pc.SafePoint();
    }
}

// 2000 iterations make one millisecond.
void GameBusyWait(Machine& pc, uint32_t iterations) { pc.Delay(uint64_t(iterations) * kLoopNs); }

// Widened before multiplying: 5000 ms are 5,000,000,000 ns, more than 32 bits hold.
void GameDelay(Machine& pc, uint32_t ms) { pc.Delay(uint64_t(ms) * 1000000); }

}  // namespace ropegame
