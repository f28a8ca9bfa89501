// tools/cartoongen.cpp: draws the cartoon with the graphics toolkit in mode 6 and saves it.
//
// usage: cartoongen OUT.png
// Run by hand; the picture it writes (content/cartoon/jestview.png) is the content, packed
// into JESTVIEW at build time. Black ink on white paper: colour 0 draws, the screen starts lit.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"
#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/devices/video.h"
#include "platform/runtime/heap.h"
#include "tools/image_layout.h"
#include "tools/png_io.h"

namespace {

using namespace gfxkit;
constexpr int16_t kInk = 0, kPaper = 1;

// Each font must be initialised and given its colour and alignment before Strip runs. The
// alignment decides what the x given to DrawAt means: the middle for title, text and screen, the
// right edge for small.
struct Pens {
    Font title, text, small, screen;
};

// Draws one horizontal line per row, its half width taken from the ellipse equation. With rx 62
// and ry 22 the middle row reaches 62 to each side, the row 11 away reaches 54, and the end rows
// are a single point. ry must not be 0, since the division would then be 0 by 0, and the shape
// must stay on the screen because the casts are unsigned.
void FillEllipse(Machine& pc, int xc, int yc, int rx, int ry, int16_t colour) {
    for (int dy = -ry; dy <= ry; ++dy) {
        const int half = int(std::lround(rx * std::sqrt(1.0 - double(dy * dy) / double(ry * ry))));
        GfxHLine(pc, uint16_t(yc + dy), uint16_t(xc - half), uint16_t(xc + half), colour);
    }
}

// A speech balloon: a white ellipse with an outline, a tail to the speaker, and centred lines.
void Balloon(Machine& pc, const Font& font, int xc, int yc, int rx, int ry, int tailX, int tailY,
             const std::vector<std::string>& lines) {
    // The tail goes first: its lines start two rows above the bottom of the ellipse, the paper
    // fill then hides those ends, and the outline closes the edge over them.
    GfxLine(pc, uint16_t(xc - 8), uint16_t(yc + ry - 2), uint16_t(tailX), uint16_t(tailY), kInk);
    GfxLine(pc, uint16_t(xc + 8), uint16_t(yc + ry - 2), uint16_t(tailX), uint16_t(tailY), kInk);
    FillEllipse(pc, xc, yc, rx, ry, kPaper);
    GfxEllipse(pc, uint16_t(xc), uint16_t(yc), uint16_t(rx), uint16_t(ry), kInk);
    // Centres the block of lines on yc: two lines of 8 rows start at yc - 8.
    const int top = yc - int(lines.size()) * font.LineHeight() / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        font.DrawAt(pc, uint16_t(xc), uint16_t(top + int(i) * font.LineHeight()), lines[i]);
}

// The diskette: a square body, its metal shutter, a label with a face, and two small legs.
void Diskette(Machine& pc, int x, int y, bool worried) {
    // x and y are the body's top-left corner, and later boxes paint over earlier ones, so the
    // order matters: body, shutter, slot, label, eyes. The feet end at y + 52.
    GfxFillBox(pc, uint16_t(x), uint16_t(y), uint16_t(x + 44), uint16_t(y + 40), kInk);
    GfxFillBox(pc, uint16_t(x + 12), uint16_t(y + 2), uint16_t(x + 32), uint16_t(y + 12), kPaper);
    GfxFillBox(pc, uint16_t(x + 24), uint16_t(y + 4), uint16_t(x + 28), uint16_t(y + 10), kInk);
    GfxFillBox(pc, uint16_t(x + 6), uint16_t(y + 17), uint16_t(x + 38), uint16_t(y + 38), kPaper);
    GfxFillBox(pc, uint16_t(x + 14), uint16_t(y + 21), uint16_t(x + 16), uint16_t(y + 25), kInk);
    GfxFillBox(pc, uint16_t(x + 27), uint16_t(y + 21), uint16_t(x + 29), uint16_t(y + 25), kInk);
    if (worried) {
        // A slanted mouth and two strokes outside the body, which reach up to y - 8 and right to x
        // + 52; leave room for them.
        GfxLine(pc, uint16_t(x + 15), uint16_t(y + 34), uint16_t(x + 29), uint16_t(y + 31), kInk);
        GfxLine(pc, uint16_t(x + 41), uint16_t(y - 6), uint16_t(x + 44), uint16_t(y - 2), kInk);
        GfxLine(pc, uint16_t(x + 47), uint16_t(y - 8), uint16_t(x + 52), uint16_t(y - 3), kInk);
    } else {
        // Rows count downwards, so two lines meeting at the lower point y + 34 make a smile.
        GfxLine(pc, uint16_t(x + 14), uint16_t(y + 30), uint16_t(x + 22), uint16_t(y + 34), kInk);
        GfxLine(pc, uint16_t(x + 22), uint16_t(y + 34), uint16_t(x + 30), uint16_t(y + 30), kInk);
    }
    for (int leg : {x + 12, x + 30}) {
        GfxFillBox(pc, uint16_t(leg), uint16_t(y + 41), uint16_t(leg + 2), uint16_t(y + 50), kInk);
        GfxFillBox(pc, uint16_t(leg - 4), uint16_t(y + 50), uint16_t(leg + 4), uint16_t(y + 52), kInk);
    }
}

// The computer: a monitor with a face or a message, on a box with a floppy drive slot.
void Computer(Machine& pc, const Pens& pens, int x, int y, const std::vector<std::string>& message) {
    // x and y are the monitor's corner, but the box below spreads from x - 10 to x + 110 and down
    // to y + 100, so x must be at least 10.
    GfxFillBox(pc, uint16_t(x), uint16_t(y), uint16_t(x + 100), uint16_t(y + 60), kInk);
    GfxFillBox(pc, uint16_t(x + 8), uint16_t(y + 5), uint16_t(x + 92), uint16_t(y + 52), kPaper);
    GfxFillBox(pc, uint16_t(x + 40), uint16_t(y + 61), uint16_t(x + 60), uint16_t(y + 68), kInk);
    // Two boxes, one pixel inside the other, make an outline two pixels thick.
    GfxBox(pc, uint16_t(x - 10), uint16_t(y + 69), uint16_t(x + 110), uint16_t(y + 100), kInk);
    GfxBox(pc, uint16_t(x - 9), uint16_t(y + 70), uint16_t(x + 109), uint16_t(y + 99), kInk);
    GfxFillBox(pc, uint16_t(x + 50), uint16_t(y + 82), uint16_t(x + 96), uint16_t(y + 85), kInk);
    GfxFillBox(pc, uint16_t(x + 4), uint16_t(y + 80), uint16_t(x + 12), uint16_t(y + 86), kInk);
    // No message means a face; the return keeps the two from being drawn on the same screen.
    if (message.empty()) {
        GfxFillBox(pc, uint16_t(x + 30), uint16_t(y + 16), uint16_t(x + 36), uint16_t(y + 24), kInk);
        GfxFillBox(pc, uint16_t(x + 64), uint16_t(y + 16), uint16_t(x + 70), uint16_t(y + 24), kInk);
        GfxLine(pc, uint16_t(x + 34), uint16_t(y + 40), uint16_t(x + 66), uint16_t(y + 40), kInk);
        return;
    }
    // Lines are centred on x + 50, the middle of the screen, ten rows apart. Four fit; a fifth
    // would start at y + 52, the screen's lower edge.
    for (size_t i = 0; i < message.size(); ++i)
        pens.screen.DrawAt(pc, uint16_t(x + 50), uint16_t(y + 12 + int(i) * 10), message[i]);
}

void Panels(Machine& pc) {
    // The panels are 204 pixels wide and start 212 apart, which leaves gaps of 8. The line at row
    // 168 is the ground, and the captions go between it and the inner frame at 178.
    for (int left : {6, 218, 430}) {
        GfxBox(pc, uint16_t(left), 24, uint16_t(left + 203), 180, kInk);
        GfxBox(pc, uint16_t(left + 2), 26, uint16_t(left + 201), 178, kInk);
        GfxHLine(pc, 168, uint16_t(left + 3), uint16_t(left + 200), kInk);
    }
}

void Strip(Machine& pc, const Pens& pens) {
    // Clears the page to paper, since everything after it draws on a white ground.
    GfxFillBox(pc, 0, 0, 639, 199, kPaper);
    pens.title.DrawAt(pc, 320, 3, "LARKSPIRE FUNNIES");
    GfxHLine(pc, 19, 40, 600, kInk);
    Panels(pc);
    // Diskette and computer stand on the same level: 114 + 52 and 66 + 100 both give row 166, just
    // above the ground line.
    Diskette(pc, 30, 114, false);
    Computer(pc, pens, 96, 66, {});
    // Comes after the computer because the balloon overlaps the monitor's corner and has to cover
    // it; the third panel needs the same order.
    Balloon(pc, pens.text, 78, 62, 62, 22, 58, 108, {"Hello! May I", "come in?"});
    Computer(pc, pens, 290, 66, {"ABORT,", "RETRY,", "FAIL?"});
    Diskette(pc, 232, 114, true);
    Balloon(pc, pens.text, 262, 46, 36, 14, 252, 106, {"Er..."});
    Diskette(pc, 572, 114, true);
    Computer(pc, pens, 450, 66, {});
    Balloon(pc, pens.text, 556, 62, 64, 24, 590, 106, {"I'll RETRY", "tomorrow."});
    const std::vector<std::string> captions = {"Knock knock.", "The big question.", "The shy diskette."};
    // 108 is the middle of the first panel (6 to 209), and 212 is the step between panels.
    for (size_t i = 0; i < captions.size(); ++i) pens.text.DrawAt(pc, uint16_t(108 + 212 * int(i)), 170, captions[i]);
    pens.small.DrawAt(pc, 634, 186, "DRAWN BY PIP QUILL");
    // Works on a copy, so the shared text font stays centred.
    Font left = pens.text;
    left.SetAlign(kAlignLeft);
    left.DrawAt(pc, 8, 186, "Larkspire No. 7");
}

// Fills the entry point of the program record; the drawing itself runs in the lambda given to
// WithProgram.
int NoMain(Machine&) { return 0; }

}  // namespace

// Exits with 2 for wrong usage, 1 when the PNG cannot be written and 0 on success; the comma
// expressions print the message, then yield the code.
int main(int argc, char** argv) {
    if (argc != 2) return std::fprintf(stderr, "usage: cartoongen OUT.png\n"), 2;
    Machine pc;
    devices::Video video(pc, devices::Adapter::Cga);
    bios::InstallCoreBios(pc, 0);
    bios::InstallVideoBios(pc, video);
    machine::ProgramInstance* program = pc.CreateProgram(machine::ProgramInfo{"CARTOON", NoMain}, 0x1000);
    // 200 rows of 80 bytes, at eight pixels a byte. It is declared outside the lambda because the
    // picture is written after the program block has ended.
    std::vector<uint8_t> rows(16000);
    pc.WithProgram(program, [&] {
        rt::HeapInit(pc, 0x2000, 0x9000);
        GfxInit(pc, 6);
        Pens pens;
        pens.title.Init(FontBuiltin(BuiltinFont::Euro3));
        pens.text.Init(FontBuiltin(BuiltinFont::TextBox));
        pens.small.Init(FontBuiltin(BuiltinFont::IconTwo));
        pens.screen.Init(FontBuiltin(BuiltinFont::System8x8));
        for (Font* f : {&pens.title, &pens.text, &pens.screen}) f->SetColour(kInk), f->SetAlign(kAlignCentre);
        pens.small.SetColour(kInk);
        pens.small.SetAlign(kAlignRight);
        Strip(pc, pens);
        // CGA memory holds the even rows from 0 and the odd rows from 2000h, so row 1 is at 2000h
        // and row 2 at 50h. The copy puts them in plain top-to-bottom order.
        for (uint16_t y = 0; y < 200; ++y)
            for (uint16_t c = 0; c < 80; ++c) rows[y * 80u + c] = pc.mem.Byte(0xB800, uint16_t(GfxCgaRowOffset(y) + c));
    });
    std::string error;
    // Palette entry 0 is black and entry 1 white, matching kInk and kPaper.
    if (!tools::WriteIndexedPng(argv[1], tools::PictureFromMode6(rows, 640, 200), {0x000000, 0xFFFFFF}, error))
        return std::fprintf(stderr, "cartoongen: %s\n", error.c_str()), 1;
    return 0;
}
