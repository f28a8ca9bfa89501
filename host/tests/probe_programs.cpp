// host/tests/probe_programs.cpp: the window's probe programs.
#include "host/tests/probe_programs.h"

#include <cstdio>
#include <string>

namespace probe {

namespace {

using machine::Machine;
using machine::Regs;

constexpr uint16_t kTextSeg = 0xB800;
constexpr uint16_t kNameOff = 0x0100;   // scratch in the program's own memory, past the PSP
constexpr uint16_t kBufferOff = 0x0180;

void Put(Machine& pc, int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + int(i) < 80; ++i) {
        const uint16_t cell = uint16_t((row * 80 + col + int(i)) * 2);
        pc.mem.SetByte(kTextSeg, cell, uint8_t(text[i]));
        pc.mem.SetByte(kTextSeg, uint16_t(cell + 1), attr);
    }
}

void SetMode(Machine& pc, uint8_t mode) {
    Regs r;
    r.ax = mode;
    pc.Intr(0x10, r);
}

uint16_t ReadKey(Machine& pc) {
    Regs r;
    r.SetAH(0x10);
    pc.Intr(0x16, r);
    return r.ax;
}

uint16_t CreateFile(Machine& pc, const std::string& name) {
    const uint16_t seg = pc.Current()->CodeSeg();
    pc.mem.WriteString(machine::FarPtr{kNameOff, seg}, name);
    Regs r;
    r.SetAH(0x3C);
    r.ds = seg;
    r.dx = kNameOff;
    pc.Intr(0x21, r);
    return r.ax;
}

void WriteFile(Machine& pc, uint16_t handle, const std::string& bytes) {
    const uint16_t seg = pc.Current()->CodeSeg();
    for (size_t i = 0; i < bytes.size(); ++i) pc.mem.SetByte(seg, uint16_t(kBufferOff + i), uint8_t(bytes[i]));
    Regs r;
    r.SetAH(0x40);
    r.bx = handle;
    r.cx = uint16_t(bytes.size());
    r.ds = seg;
    r.dx = kBufferOff;
    pc.Intr(0x21, r);
}

std::string Hex4(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

// No cursor: a screenshot of the window and one taken headless would catch it in different
// phases of its blinking.
void HideCursor(Machine& pc) {
    Regs r;
    r.SetAH(0x01);
    r.cx = 0x2000;
    pc.Intr(0x10, r);
}

// Through int 17h to LPT1, a byte at a time.
void Print(Machine& pc, const std::string& text) {
    for (char c : text) {
        Regs r;
        r.SetAH(0x00);
        r.SetAL(uint8_t(c));
        r.dx = 0;
        pc.Intr(0x17, r);
    }
}

int TextPadMain(Machine& pc) {
    SetMode(pc, 0x03);
    HideCursor(pc);
    Print(pc, "TEXTPAD\r\n");
    for (int row = 0; row < 25; ++row) Put(pc, row, 0, std::string(80, ' '), 0x1F);
    Put(pc, 0, 0, " TEXTPAD  keys are shown as the BIOS gives them; Esc ends ", 0x4E);
    for (int c = 0; c < 16; ++c) Put(pc, 24, c * 5, "\xB0\xB1\xB2\xDB ", uint8_t((c & 7) << 4 | (15 - c)));
    const uint16_t log = CreateFile(pc, "KEYS.LOG");
    for (int n = 0;; ++n) {
        const uint16_t key = ReadKey(pc);
        if ((key & 0xFF) == 0x1B) return 0;
        WriteFile(pc, log, Hex4(key) + "\r\n");
        const char ch = (key & 0xFF) >= 0x20 && (key & 0xFF) < 0x7F ? char(key & 0xFF) : '.';
        Put(pc, 2 + n % 20, 4 + (n / 20 % 6) * 12, Hex4(key) + " " + ch, uint8_t(0x1E + n % 2));
    }
}

// A CGA 320x200 pixel in colour c (0-3): even rows in the first bank, odd rows 2000h on.
void Plot(Machine& pc, int x, int y, uint8_t c) {
    const uint16_t off = uint16_t((y & 1) * 0x2000 + (y >> 1) * 80 + x / 4);
    const int shift = 6 - (x % 4) * 2;
    uint8_t b = pc.mem.Byte(kTextSeg, off);
    b = uint8_t((b & ~(3 << shift)) | (c << shift));
    pc.mem.SetByte(kTextSeg, off, b);
}

void Block(Machine& pc, int x0, int y0, int w, int h, uint8_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Plot(pc, x, y, c);
}

int DrawPadMain(Machine& pc) {
    SetMode(pc, 0x04);
    for (int c = 0; c < 4; ++c) Block(pc, c * 80, 0, 80, 40, uint8_t(c));
    for (int x = 0; x < 320; ++x) Plot(pc, x, 100 + x % 60, uint8_t(1 + x % 3));
    for (int n = 0;; ++n) {
        const uint16_t key = ReadKey(pc);
        if ((key & 0xFF) == 0x1B) return 0;
        Block(pc, (n % 16) * 20, 170, 16, 8 + (key >> 8) % 16, uint8_t(1 + n % 3));
    }
}

Regs Mouse(Machine& pc, uint16_t function) {
    Regs r;
    r.ax = function;
    pc.Intr(0x33, r);
    return r;
}

bool KeyWaiting(Machine& pc) {
    Regs r;
    r.SetAH(0x01);
    pc.Intr(0x16, r);
    return (r.flags & machine::kFlagZero) == 0;
}

int MousePadMain(Machine& pc) {
    SetMode(pc, 0x03);
    HideCursor(pc);
    if (Mouse(pc, 0x0000).ax != 0xFFFF) return 3;
    Mouse(pc, 0x0001);
    const uint16_t log = CreateFile(pc, "MOUSE.LOG");
    while (!KeyWaiting(pc)) {
        const Regs at = Mouse(pc, 0x0003);
        Put(pc, 0, 0, "MOUSEPAD " + std::to_string(at.cx) + "," + std::to_string(at.dx) + "    ", 0x1F);
        Regs presses;
        presses.ax = 0x0005;
        presses.bx = 0;
        pc.Intr(0x33, presses);
        if (presses.bx != 0) WriteFile(pc, log, "press " + std::to_string(presses.cx) + " " + std::to_string(presses.dx) + "\r\n");
    }
    ReadKey(pc);
    return 0;
}

// A tone from the speaker: PIT channel 2 in mode 3, gated on at port 61h for `ms`, then off.
void Tone(Machine& pc, uint16_t divisor, uint64_t ms) {
    pc.Out8(0x43, 0xB6);
    pc.Out8(0x42, uint8_t(divisor & 0xFF));
    pc.Out8(0x42, uint8_t(divisor >> 8));
    pc.Out8(0x61, uint8_t(pc.In8(0x61) | 0x03));
    pc.Delay(ms * 1'000'000);
    pc.Out8(0x61, uint8_t(pc.In8(0x61) & ~0x03));
}

// A quarter of a second of silence while the window settles, 300 ms of 1000 Hz, half a second of
// silence, 300 ms of 500 Hz, then silence until a key comes.
int BeeperMain(Machine& pc) {
    pc.Delay(250'000'000);
    Tone(pc, 1193, 300);
    pc.Delay(500'000'000);
    Tone(pc, 2386, 300);
    ReadKey(pc);
    return 0;
}

// Text mode 3 on blue, "BLINK" in blinking yellow on row 5, the BIOS cursor on a blank at row 10,
// column 20; waits for a key.
int BlinkPadMain(Machine& pc) {
    SetMode(pc, 0x03);
    for (int row = 0; row < 25; ++row) Put(pc, row, 0, std::string(80, ' '), 0x1F);
    Put(pc, 5, 10, "BLINK", 0x9E);
    Regs r;
    r.SetAH(0x02);
    r.bx = 0;
    r.dx = 0x0A14;
    pc.Intr(0x10, r);
    ReadKey(pc);
    return 0;
}

int IdlerMain(Machine& pc) {
    for (;;) {
        Regs r;
        r.SetAH(0x01);
        pc.Intr(0x16, r);
        if ((r.flags & machine::kFlagZero) == 0) break;
    }
    ReadKey(pc);
    return 0;
}

}  // namespace

machine::ProgramTable ProbePrograms() {
    machine::ProgramTable t;
    t.Add({"TEXTPAD", TextPadMain});
    t.Add({"DRAWPAD", DrawPadMain});
    t.Add({"IDLER", IdlerMain});
    t.Add({"MOUSEPAD", MousePadMain});
    t.Add({"BEEPER", BeeperMain});
    t.Add({"BLINKPAD", BlinkPadMain});
    return t;
}

}  // namespace probe
