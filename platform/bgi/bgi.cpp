// platform/bgi/bgi.cpp: the graphics interface: driver table, initgraph, and drawing into video memory.
#include "platform/bgi/bgi.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace bgi {

using machine::FarPtr;
using machine::Machine;
using machine::Regs;

namespace {

constexpr uint16_t kSeqPort = 0x3C4, kGcPort = 0x3CE;
constexpr uint8_t kSeqMapMask = 0x02;
constexpr uint8_t kGcSetReset = 0x00, kGcEnableSetReset = 0x01, kGcRotate = 0x03, kGcReadMap = 0x04, kGcMode = 0x05,
                  kGcBitMask = 0x08;
constexpr uint16_t kPlanarSeg = 0xA000, kCgaSeg = 0xB800;
constexpr uint16_t kModeByte = 0x0049;   // the BIOS data area's current video mode
constexpr uint8_t kCgaMode = 0x04, kPlanarMode = 0x0D;
constexpr int kWidth = 320, kHeight = 200;

// One user driver. installuserdriver creates the slot and registerfarbgidriver marks it linked;
// its index plus kFirstUserDriver is the driver number callers hold, so slots must keep their
// order.
struct UserSlot {
    std::string name;
    DetectRoutine detect = nullptr;
    bool linked = false;
};

struct BgiState {
    std::vector<UserSlot> users;
    bool cgaLinked = false;
    // Holds the last failure until graphresult reads it or initgraph overwrites it; a drawing call
    // that succeeds leaves it alone.
    int16_t result = grOk;
    bool active = false;
    bool planar = false;
    uint8_t entryMode = 3;
    uint8_t colour = 0;
    int16_t fillPattern = SOLID_FILL;
    uint8_t fillColour = 0;
};

BgiState& St(Machine& pc) { return pc.State<BgiState>(); }

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::toupper(uint8_t(x)) == std::toupper(uint8_t(y)); });
}

// Doubles as a mask for colour arguments, which works because 15 and 3 have all their low bits
// set.
uint8_t MaxColour(const BgiState& s) { return s.planar ? 15 : 3; }

// Every drawing call starts here: false (and grNoInitGraph) before initgraph.
bool Ready(Machine& pc) {
    BgiState& s = St(pc);
    if (!s.active) s.result = grNoInitGraph;
    return s.active;
}

// A word write reaches two ports at once: the low byte selects the register and the high byte goes
// to the data port after it. Index 08h with value 80h is sent as 8008h.
void Gc(Machine& pc, uint8_t index, uint8_t value) { pc.Out16(kGcPort, uint16_t(index | value << 8)); }
void Seq(Machine& pc, uint8_t index, uint8_t value) { pc.Out16(kSeqPort, uint16_t(index | value << 8)); }

// The registers as the BIOS leaves them in mode 0Dh, which the game's own routines expect.
void RestoreRegisters(Machine& pc) {
    Seq(pc, kSeqMapMask, 0x0F);
    Gc(pc, kGcSetReset, 0);
    Gc(pc, kGcEnableSetReset, 0);
    Gc(pc, kGcRotate, 0);
    Gc(pc, kGcReadMap, 0);
    Gc(pc, kGcMode, 0);
    Gc(pc, kGcBitMask, 0xFF);
}

bool OnScreen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// CGA memory is interlaced: even rows start at 0 and odd rows at 2000h, 80 bytes a row and four
// pixels a byte. Pixel (10, 3) is at 2000h + 80 + 2.
uint16_t CgaOffset(int x, int y) { return uint16_t((y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2)); }
// The leftmost pixel of a byte sits in its top two bits: x = 0 gives a shift of 6, x = 3 gives 0.
int CgaShift(int x) { return 2 * (3 - (x & 3)); }

// The graphics controller's function for a put: replace, AND, OR or XOR.
uint8_t Function(int16_t op) {
    switch (op) {
    case AND_PUT: return 0x08;
    case OR_PUT: return 0x10;
    case XOR_PUT: return 0x18;
    default: return 0x00;
    }
}

// Pixel writers. In the planes: write mode 2 (the colour's bits go to the four planes) under a
// one-bit mask, after a read that loads the latches with the other pixels of the byte.
class PixelWriter {
public:
    // Write mode 2 stays on for the writer's whole life, and the destructor puts the registers
    // back. Two writers must not overlap, since the first to end would take write mode 2 away from
    // the other.
    PixelWriter(Machine& pc, bool planar) : pc_(pc), planar_(planar) {
        if (planar_) Gc(pc_, kGcMode, 0x02);
    }
    ~PixelWriter() {
        if (planar_) RestoreRegisters(pc_);
    }
    // Not copyable: the copy's destructor would reset the registers while the original was still
    // drawing.
    PixelWriter(const PixelWriter&) = delete;
    PixelWriter& operator=(const PixelWriter&) = delete;

    void Put(int x, int y, uint8_t colour, int16_t op = COPY_PUT) {
        // The clipping for single pixels. Lines, text and images rely on it and may pass
        // coordinates outside the screen, negative ones included.
        if (!OnScreen(x, y)) return;
        if (planar_) return PutPlanar(x, y, colour, op);
        const uint16_t off = CgaOffset(x, y);
        const int shift = CgaShift(x);
        const uint8_t old = pc_.mem.Byte(kCgaSeg, off);
        const uint8_t here = uint8_t((old >> shift) & 3);
        const uint8_t c = uint8_t(colour & 3);
        // NOT_PUT falls through to plain replacement here, because putimage has already inverted
        // the colour.
        const uint8_t v = op == XOR_PUT ? here ^ c : op == OR_PUT ? here | c : op == AND_PUT ? here & c : c;
        // Clears the pixel's two bits and puts in the new ones: old FFh, shift 4 and v = 1 give
        // CFh | 10h = DFh, leaving the three neighbours as they were.
        pc_.mem.SetByte(kCgaSeg, off, uint8_t((old & ~(3 << shift)) | v << shift));
    }
    // A run of whole bytes in one row of the planes, for the boxes.
    void Span(int x1, int x2, int y, uint8_t colour) {
        if (!planar_) {
            for (int x = x1; x <= x2; ++x) Put(x, y, colour);
            return;
        }
        SetFunction(COPY_PUT);
        // This path does not clip, so the caller must pass a span that lies on the screen, as bar
        // does.
        for (int x = x1; x <= x2;) {
            // Each pass covers the part of the span inside one byte. For x from 5 to 18 the masks
            // are 07h (pixels 5 to 7), FFh (8 to 15) and E0h (16 to 18).
            const int first = x & 7, last = std::min(7, first + (x2 - x));
            const uint8_t mask = uint8_t((0xFF >> first) & (0xFF << (7 - last)));
            const uint16_t off = uint16_t(y * 40 + (x >> 3));
            Gc(pc_, kGcBitMask, mask);
            pc_.mem.Byte(kPlanarSeg, off);
            pc_.mem.SetByte(kPlanarSeg, off, colour);
            x += last - first + 1;
        }
    }

private:
    void SetFunction(int16_t op) {
        const uint8_t f = Function(op == NOT_PUT ? COPY_PUT : op);
        // The register is written only when the function changes, which saves a port write for
        // each pixel of a run.
        if (f != function_) Gc(pc_, kGcRotate, function_ = f);
    }
    void PutPlanar(int x, int y, uint8_t colour, int16_t op) {
        SetFunction(op);
        const uint16_t off = uint16_t(y * 40 + (x >> 3));
        Gc(pc_, kGcBitMask, uint8_t(0x80 >> (x & 7)));
        pc_.mem.Byte(kPlanarSeg, off);
        pc_.mem.SetByte(kPlanarSeg, off, colour);
    }

    Machine& pc_;
    bool planar_;
    // The function last sent to the rotate register. Starting at 0 assumes the controller is set
    // to replace, as RestoreRegisters leaves it.
    uint8_t function_ = 0;
};

// Off-screen pixels read as 0. In the planes the colour is gathered one bit per plane, which
// leaves the read map on plane 3, so a caller must run RestoreRegisters when it has finished
// reading.
uint8_t ReadPixel(Machine& pc, bool planar, int x, int y) {
    if (!OnScreen(x, y)) return 0;
    if (!planar) return uint8_t((pc.mem.Byte(kCgaSeg, CgaOffset(x, y)) >> CgaShift(x)) & 3);
    const uint16_t off = uint16_t(y * 40 + (x >> 3));
    uint8_t colour = 0;
    for (uint8_t plane = 0; plane < 4; ++plane) {
        Gc(pc, kGcReadMap, plane);
        colour |= uint8_t(((pc.mem.Byte(kPlanarSeg, off) >> (7 - (x & 7))) & 1) << plane);
    }
    return colour;
}

// Bresenham's line for any direction, with both ends drawn; equal ends give one pixel. dy is kept
// negative so that one error term serves both axes. From (0, 0) to (4, 2) it draws (0, 0), (1, 1),
// (2, 1), (3, 2) and (4, 2).
void Line(PixelWriter& w, int x1, int y1, int x2, int y2, uint8_t colour) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    for (int err = dx + dy;;) {
        w.Put(x1, y1, colour);
        if (x1 == x2 && y1 == y2) return;
        // Taken once before the two tests, because the first may change err and the second must
        // still judge the old value.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

// The four corners are drawn twice, which does no harm because the lines replace pixels; with XOR
// they would cancel out.
void Outline(PixelWriter& w, int left, int top, int right, int bottom, uint8_t colour) {
    Line(w, left, top, right, top, colour);
    Line(w, right, top, right, bottom, colour);
    Line(w, right, bottom, left, bottom, colour);
    Line(w, left, bottom, left, top, colour);
}

// Sets a mode through the BIOS and tells whether the display took it.
bool SetMode(Machine& pc, uint8_t mode) {
    Regs r;
    // With a one-byte mode AH is 0, which is the BIOS function that sets the video mode.
    r.ax = mode;
    pc.Intr(0x10, r);
    return pc.mem.Byte(machine::kDataSeg, kModeByte) == mode;
}

void SetCgaPalette(Machine& pc, uint8_t palette) {
    Regs r;
    r.SetAH(0x0B);
    // BH = 1 asks for a palette choice and BL carries its number, so palette 1 is sent as 0101h.
    r.bx = uint16_t(0x0100 | palette);
    pc.Intr(0x10, r);
}

// Detection without a user driver that answers: the linked CGA driver when the display can show
// CGA graphics (anything but a monochrome adapter).
bool HasColourDisplay(Machine& pc) {
    // Bits 4 and 5 of the BIOS equipment word give the initial video mode; both set means
    // monochrome.
    return (pc.mem.Word(machine::kDataSeg, 0x0010) & 0x0030) != 0x0030;
}

struct Choice {
    int16_t driver = 0, mode = 0;
};

// User drivers are asked in the order they were installed, and the first non-negative answer wins
// over CGA. Whether the driver is linked is not looked at here: StartDriver then reports
// grDriverNotLinked, with no second attempt at CGA.
int16_t Detect(Machine& pc, Choice& c) {
    BgiState& s = St(pc);
    for (size_t i = 0; i < s.users.size(); ++i) {
        // A driver installed without a detection routine can still be started by passing its
        // number to initgraph.
        if (s.users[i].detect == nullptr) continue;
        const int16_t mode = s.users[i].detect(pc);
        if (mode >= 0) {
            c = {int16_t(kFirstUserDriver + i), mode};
            return grOk;
        }
    }
    if (!HasColourDisplay(pc)) return grNotDetected;
    c = {CGA, CGAC0};
    return grOk;
}

// The driver's mode, set and checked: CGA modes 0-3 are mode 4 with that palette, the 16-colour
// user driver's mode 0 is mode 0Dh.
int16_t StartDriver(Machine& pc, const Choice& c) {
    // The driver, its linking and its mode are all checked before SetMode, so a refused choice
    // leaves the display as it was.
    BgiState& s = St(pc);
    bool planar = false;
    if (c.driver == CGA) {
        if (!s.cgaLinked) return grDriverNotLinked;
        if (c.mode < CGAC0 || c.mode > CGAC3) return grInvalidMode;
    } else {
        // Driver 12 is slot 2. Numbers below kFirstUserDriver other than CGA come out negative and
        // are refused.
        const int index = c.driver - kFirstUserDriver;
        if (index < 0 || index >= int(s.users.size())) return grInvalidDriver;
        if (!s.users[size_t(index)].linked) return grDriverNotLinked;
        if (c.mode != 0) return grInvalidMode;
        planar = true;
    }
    if (!SetMode(pc, planar ? kPlanarMode : kCgaMode)) return grModeNotSupported;
    if (!planar) SetCgaPalette(pc, uint8_t(c.mode));
    s.planar = planar;
    return grOk;
}

// Bytes in one image row, rounded up to whole bytes: a width of 10 takes 4 * 2 = 8 bytes in
// planes, or 3 bytes at four pixels each.
uint16_t RowBytes(bool planar, int width) { return uint16_t(planar ? 4 * ((width + 7) / 8) : (width + 3) / 4); }

void Order(int16_t& a, int16_t& b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

const BgiDriver& CgaDriver() {
    static constexpr BgiDriver kCga{"CGA", false};
    return kCga;
}

const BgiDriver& Svga16Driver() {
    static constexpr BgiDriver kSvga16{"Svga16", true};
    return kSvga16;
}

// CGA has a fixed place, but another driver needs a slot of the same name first, so
// installuserdriver must come before this call. Names are compared without regard to case.
int16_t registerfarbgidriver(Machine& pc, const BgiDriver& driver) {
    BgiState& s = St(pc);
    if (SameName(driver.name, CgaDriver().name)) {
        s.cgaLinked = true;
        return CGA;
    }
    for (size_t i = 0; i < s.users.size(); ++i) {
        if (SameName(s.users[i].name, driver.name)) {
            s.users[i].linked = true;
            return int16_t(kFirstUserDriver + i);
        }
    }
    return s.result = grInvalidDriver;
}

int16_t installuserdriver(Machine& pc, std::string_view name, DetectRoutine detect) {
    BgiState& s = St(pc);
    for (size_t i = 0; i < s.users.size(); ++i) {
        if (SameName(s.users[i].name, name)) {
            // Installing a name again replaces its detection routine but keeps its number and its
            // linked mark.
            s.users[i].detect = detect;
            return int16_t(kFirstUserDriver + i);
        }
    }
    if (s.users.size() >= size_t(kMaxUserDrivers)) return s.result = grError;
    s.users.push_back(UserSlot{std::string(name.substr(0, 8)), detect, false});
    return int16_t(kFirstUserDriver + s.users.size() - 1);
}

void initgraph(Machine& pc, int16_t& graphdriver, int16_t& graphmode, std::string_view) {
    BgiState& s = St(pc);
    Choice c{graphdriver, graphmode};
    int16_t code = graphdriver == DETECT ? Detect(pc, c) : grOk;
    // Read before StartDriver changes the mode, and skipped while graphics are already on, so that
    // a second initgraph does not make closegraph return to a graphics mode.
    if (!s.active) s.entryMode = pc.mem.Byte(machine::kDataSeg, kModeByte);
    if (code == grOk) code = StartDriver(pc, c);
    s.result = code;
    if (code != grOk) {
        graphdriver = code;
        return;
    }
    graphdriver = c.driver;
    graphmode = c.mode;
    s.active = true;
    // Drawing starts in the mode's highest colour, 15 or 3. StartDriver has set planar by now, and
    // MaxColour depends on it.
    s.colour = MaxColour(s);
    s.fillPattern = SOLID_FILL;
    s.fillColour = MaxColour(s);
    if (s.planar) RestoreRegisters(pc);
}

int16_t graphresult(Machine& pc) {
    BgiState& s = St(pc);
    const int16_t r = s.result;
    s.result = grOk;
    return r;
}

std::string grapherrormsg(int16_t code) {
    switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialised (initgraph not called)";
    case grNotDetected: return "No graphics hardware detected";
    case grModeNotSupported: return "The display cannot show the graphics mode";
    case grDriverNotLinked: return "Graphics driver not linked into the program";
    case grInvalidDriver: return "Invalid graphics driver";
    case grInvalidMode: return "Invalid graphics mode for the selected driver";
    case grError: return "Graphics error";
    default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

void closegraph(Machine& pc) {
    BgiState& s = St(pc);
    // A second call does nothing. The driver slots and linked marks survive closing, so initgraph
    // can be called again without registering anything.
    if (!s.active) return;
    s.active = false;
    SetMode(pc, s.entryMode);
}

int16_t getmaxcolor(Machine& pc) { return Ready(pc) ? MaxColour(St(pc)) : 0; }
int16_t getmaxx(Machine&) { return kWidth - 1; }
int16_t getmaxy(Machine&) { return kHeight - 1; }

void setcolor(Machine& pc, int16_t colour) {
    BgiState& s = St(pc);
    // Colours beyond the mode's range wrap instead of failing: 5 becomes 1 in the CGA modes.
    s.colour = uint8_t(colour & MaxColour(s));
}

int16_t getcolor(Machine& pc) { return St(pc).colour; }

void setfillstyle(Machine& pc, int16_t pattern, int16_t colour) {
    BgiState& s = St(pc);
    // An unsupported pattern is refused as a whole: the earlier pattern and the earlier colour
    // both stay in force.
    if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
        s.result = grError;
        return;
    }
    s.fillPattern = pattern;
    s.fillColour = uint8_t(colour & MaxColour(s));
}

uint16_t getpixel(Machine& pc, int16_t x, int16_t y) {
    if (!Ready(pc)) return 0;
    const uint8_t c = ReadPixel(pc, St(pc).planar, x, y);
    if (St(pc).planar) RestoreRegisters(pc);
    return c;
}

void putpixel(Machine& pc, int16_t x, int16_t y, int16_t colour) {
    if (!Ready(pc)) return;
    PixelWriter w(pc, St(pc).planar);
    // Draws in the colour argument, masked to the mode's range; the current colour is neither used
    // nor changed.
    w.Put(x, y, uint8_t(colour & MaxColour(St(pc))));
}

void line(Machine& pc, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!Ready(pc)) return;
    PixelWriter w(pc, St(pc).planar);
    Line(w, x1, y1, x2, y2, St(pc).colour);
}

void rectangle(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!Ready(pc)) return;
    PixelWriter w(pc, St(pc).planar);
    Outline(w, left, top, right, bottom, St(pc).colour);
}

void bar(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!Ready(pc)) return;
    Order(left, right);
    Order(top, bottom);
    const BgiState& s = St(pc);
    // Clipped here because Span writes whole bytes unchecked. A box entirely to the right, say
    // from 330 to 340, gives x1 = 330 and x2 = 319, and the loop below draws nothing.
    const int x1 = std::max<int>(left, 0), x2 = std::min<int>(right, kWidth - 1);
    const int y1 = std::max<int>(top, 0), y2 = std::min<int>(bottom, kHeight - 1);
    // EMPTY_FILL still paints the box, in colour 0; it does not leave the screen showing through.
    const uint8_t colour = s.fillPattern == EMPTY_FILL ? 0 : s.fillColour;
    PixelWriter w(pc, s.planar);
    for (int y = y1; y <= y2 && x1 <= x2; ++y) w.Span(x1, x2, y, colour);
}

void bar3d(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth, bool topFlag) {
    if (!Ready(pc)) return;
    // bar orders its own copies, but the side and top below also need right and top to be the true
    // edges.
    Order(left, right);
    Order(top, bottom);
    bar(pc, left, top, right, bottom);
    // Opened after bar has returned: bar's own writer resets the registers when it ends, which
    // would take write mode 2 away from one opened earlier.
    PixelWriter w(pc, St(pc).planar);
    const uint8_t c = St(pc).colour;
    Outline(w, left, top, right, bottom, c);
    if (depth <= 0) return;
    // The side rises three rows for every four columns: a depth of 20 gives 15.
    const int back = depth * 3 / 4;   // the receding edges at the usual slant
    Line(w, right, bottom, right + depth, bottom - back, c);
    Line(w, right + depth, bottom - back, right + depth, top - back, c);
    // Without the top, the box keeps its front and its right side but not the three edges that
    // close it above.
    if (!topFlag) return;
    Line(w, right, top, right + depth, top - back, c);
    Line(w, left, top, left + depth, top - back, c);
    Line(w, left + depth, top - back, right + depth, top - back, c);
}

void outtextxy(Machine& pc, int16_t x, int16_t y, std::string_view text) {
    if (!Ready(pc)) return;
    const auto font = DefaultFont();
    PixelWriter w(pc, St(pc).planar);
    const uint8_t c = St(pc).colour;
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast to uint8_t keeps characters above 127 from becoming negative indexes. Code 255
        // reaches byte 2047, so the font must hold 256 glyphs.
        const size_t glyph = size_t(uint8_t(text[i])) * 8;
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = font[glyph + size_t(row)];
            for (int col = 0; col < 8; ++col) {
                if (bits & (0x80 >> col)) w.Put(x + int(i) * 8 + col, y + row, c);
            }
        }
    }
}

int16_t textwidth(std::string_view text) { return int16_t(text.size() * 8); }

uint16_t imagesize(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Order(left, right);
    Order(top, bottom);
    // The size depends on the current mode: a 16 by 10 rectangle takes 4 + 8 * 10 = 84 bytes in
    // planes and 4 + 4 * 10 = 44 in CGA.
    const uint32_t bytes = 4 + uint32_t(RowBytes(St(pc).planar, right - left + 1)) * uint32_t(bottom - top + 1);
    return bytes > 0xFFFF ? 0xFFFF : uint16_t(bytes);
}

void getimage(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom, FarPtr buffer) {
    if (!Ready(pc)) return;
    Order(left, right);
    Order(top, bottom);
    // Refused before the buffer is touched. The limit also keeps the 16-bit row offsets below from
    // wrapping.
    if (imagesize(pc, left, top, right, bottom) == 0xFFFF) {
        St(pc).result = grError;
        return;
    }
    const bool planar = St(pc).planar;
    const int width = right - left + 1, height = bottom - top + 1;
    const uint16_t rowBytes = RowBytes(planar, width);
    std::vector<uint8_t> row(rowBytes);
    pc.mem.SetWord(buffer, uint16_t(width - 1));
    pc.mem.SetWord(buffer + 2, uint16_t(height - 1));
    const uint16_t planeBytes = uint16_t((width + 7) / 8);
    for (int y = 0; y < height; ++y) {
        // Pixels are ORed in below, so bits left from the previous row would show up in this one.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t c = ReadPixel(pc, planar, left + x, top + y);
            if (!planar) {
                // The shift uses the column within the image, not on the screen, so the stored
                // image does not depend on where it was taken and can be put back at any column.
                row[size_t(x / 4)] |= uint8_t(c << CgaShift(x));
                continue;
            }
            for (int p = 0; p < 4; ++p) {
                // A row holds its four planes one after the other. With a width of 16, pixel 10 in
                // plane 2 is byte 2 * 2 + 1 = 5, bit 20h.
                if (c & (1 << p)) row[size_t(p * planeBytes + x / 8)] |= uint8_t(0x80 >> (x & 7));
            }
        }
        pc.mem.WriteBlock((buffer + uint16_t(4 + y * rowBytes)).Linear(), row);
    }
    if (planar) RestoreRegisters(pc);
}

void putimage(Machine& pc, int16_t left, int16_t top, FarPtr buffer, int16_t op) {
    if (!Ready(pc)) return;
    const bool planar = St(pc).planar;
    // The header holds width - 1 and height - 1. It does not record the pixel layout, so an image
    // must be put back in the same kind of mode it was taken in.
    const int width = pc.mem.Word(buffer) + 1, height = pc.mem.Word(buffer + 2) + 1;
    const uint16_t rowBytes = RowBytes(planar, width);
    const uint16_t planeBytes = uint16_t((width + 7) / 8);
    if (4 + uint32_t(rowBytes) * uint32_t(height) > 0xFFFF) {
        St(pc).result = grError;
        return;
    }
    std::vector<uint8_t> row(rowBytes);
    PixelWriter w(pc, planar);
    const uint8_t invert = planar ? 15 : 3;
    for (int y = 0; y < height; ++y) {
        pc.mem.ReadBlock((buffer + uint16_t(4 + y * rowBytes)).Linear(), row);
        for (int x = 0; x < width; ++x) {
            uint8_t c = 0;
            if (!planar) {
                c = uint8_t((row[size_t(x / 4)] >> CgaShift(x)) & 3);
            } else {
                for (int p = 0; p < 4; ++p) c |= uint8_t(((row[size_t(p * planeBytes + x / 8)] >> (7 - (x & 7))) & 1) << p);
            }
            // Inverts within the mode's colours: 1 becomes 2 in CGA and 14 in the planes. The
            // writer then treats NOT_PUT as a plain replace.
            if (op == NOT_PUT) c ^= invert;
            w.Put(left + x, top + y, c, op);
        }
    }
}

}  // namespace bgi
