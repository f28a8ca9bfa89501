// platform/bgi/bgi.h: the graphics interface the rope game links: linked drivers for CGA 320x200 in
// four colours and a 16-colour 320x200 user driver, boxes, 8x8 text and screen images.
//
// It draws as a library of the time did: straight into B800h in the CGA modes, and into the EGA
// planes at A000h through the sequencer and the graphics controller, whose registers it leaves at
// their defaults (map mask 0Fh, write mode 0, replace, bit mask FFh, read map 0) after every call.
// Coordinates are screen pixels; rectangles include both edges. The names are the ones the game
// calls, in lower case.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace bgi {

// Result codes (graphresult).
constexpr int16_t grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grModeNotSupported = -3,
                  grDriverNotLinked = -4, grInvalidDriver = -5, grInvalidMode = -10, grError = -11;

// Driver numbers: 0 asks initgraph to detect; user drivers are numbered from kFirstUserDriver.
constexpr int16_t DETECT = 0, CGA = 1;
constexpr int16_t kFirstUserDriver = 10, kMaxUserDrivers = 10;
// The CGA driver's modes: 320x200 with palette 0-3.
constexpr int16_t CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3;

// Fill patterns: only the plain ones.
constexpr int16_t EMPTY_FILL = 0, SOLID_FILL = 1;
// putimage's ways of combining the image with the screen.
constexpr int16_t COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4;

// A driver as linked into the program: its name says which slot it fills.
struct BgiDriver {
    const char* name;
    bool planar;        // 16 colours in four planes (mode 0Dh), or CGA four-colour (mode 4)
};
const BgiDriver& CgaDriver();
const BgiDriver& Svga16Driver();

// A user driver's detection routine: the mode to use, or a negative value when its hardware is absent.
using DetectRoutine = int16_t (*)(machine::Machine& pc);

// Makes a linked driver usable; the driver number, or grInvalidDriver when no slot has its name.
int16_t registerfarbgidriver(machine::Machine& pc, const BgiDriver& driver);
// Adds a user driver by name; its number, or grError when the table is full.
int16_t installuserdriver(machine::Machine& pc, std::string_view name, DetectRoutine detect);

// Chooses the driver (detecting when graphdriver is DETECT), sets its mode and resets the drawing
// state; both arguments come back as chosen, graphdriver as the error code on a failure. The
// driver path is not used: no driver is ever read from a file.
void initgraph(machine::Machine& pc, int16_t& graphdriver, int16_t& graphmode, std::string_view path);
// The code of the last operation that failed (grOk if none), cleared by reading it.
int16_t graphresult(machine::Machine& pc);
std::string grapherrormsg(int16_t code);
// Back to the video mode that was on when initgraph started.
void closegraph(machine::Machine& pc);

int16_t getmaxcolor(machine::Machine& pc);
int16_t getmaxx(machine::Machine& pc);
int16_t getmaxy(machine::Machine& pc);
// The outline and text colour, kept to the mode's colours.
void setcolor(machine::Machine& pc, int16_t colour);
int16_t getcolor(machine::Machine& pc);
void setfillstyle(machine::Machine& pc, int16_t pattern, int16_t colour);
// A pixel's colour, and setting one in the current colour.
uint16_t getpixel(machine::Machine& pc, int16_t x, int16_t y);
void putpixel(machine::Machine& pc, int16_t x, int16_t y, int16_t colour);
void line(machine::Machine& pc, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void rectangle(machine::Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom);
// A filled box without an outline.
void bar(machine::Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom);
// A filled box outlined in the current colour, with depth pixels of side (and top when asked).
void bar3d(machine::Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth, bool topFlag);
// Text in the 8x8 font, top-left at (x, y); only the glyphs' pixels are drawn.
void outtextxy(machine::Machine& pc, int16_t x, int16_t y, std::string_view text);
int16_t textwidth(std::string_view text);

// Bytes an image of the rectangle takes: a 4-byte header (width - 1, height - 1) and the rows;
// FFFFh when that does not fit in 64 KB.
uint16_t imagesize(machine::Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom);
void getimage(machine::Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom, machine::FarPtr buffer);
void putimage(machine::Machine& pc, int16_t left, int16_t top, machine::FarPtr buffer, int16_t op);

// The 8x8 font: 8 bytes a glyph, bit 7 the leftmost pixel (generated from the font's glyph art).
std::span<const uint8_t> DefaultFont();

}  // namespace bgi
