// calchelp/reader.cpp: the help text line reader and its window buffer.
#include "calchelp/reader.h"

#include <algorithm>
#include <span>

#include "calchelp/ui.h"
#include "platform/runtime/heap.h"
#include "textkit/strings.h"

namespace calchelp {

namespace {

using machine::Machine;

constexpr uint16_t kLargeBuffer = 32767, kSmallBuffer = 256;
constexpr uint32_t kLargeHeap = 40000, kMediumHeap = 8256, kHeapSpare = 8000;
constexpr int32_t kLookahead = 255;   // bytes after pos a load keeps in the window
// A line never takes more file bytes than its length record holds.
constexpr uint32_t kMaxLineBytes = 0xFFF0;
constexpr uint8_t kPrefix[4] = {0xFF, 'W', 'P', 'C'};

bool IsLineEnd(uint8_t b) {
    switch (b) {
    case 0x01: case 0x0A: case 0x0D: case 0x0E: case 0x8A: case 0x8D: case 0x8E:
        return true;
    default:
        return false;
    }
}

bool IsHyphenCode(uint8_t b) { return b == 0xA9 || b == 0xAA || b == 0xAB || b == 0xAD || b == 0xAE; }

// The file's bytes as the window holds them. A read that runs past the window's end before the
// file's end loads the window again there, so a line comes out the same whatever the buffer size.
class WindowBytes {
public:
    WindowBytes(Machine& pc, rt::File& file) : pc_(pc), file_(file), w_(HvWindow(pc)) {}

    // The bytes pos ... pos + 255 must lie in the window when a line starts.
    void LoadFor(int32_t pos) {
        if (pos < w_.windowStart || pos + kLookahead > w_.windowStart + w_.bufferSize) Load(pos);
    }
    bool Has(int32_t at) {
        if (at >= w_.windowStart && at <= w_.windowEnd) return true;
        if (at < 0 || at >= w_.fileSize) return false;
        Load(at);
        return at >= w_.windowStart && at <= w_.windowEnd;
    }
    // Only after Has(at).
    uint8_t At(int32_t at) const { return rt::HeapView(pc_, w_.buffer, w_.bufferSize)[size_t(at - w_.windowStart)]; }

private:
    // A quarter of the buffer before pos stays in the window, for the viewer's steps back.
    void Load(int32_t pos) {
        const int32_t start = std::max<int32_t>(0, pos - w_.bufferSize / 4);
        rt::Seek(pc_, file_, uint32_t(start));
        uint16_t done = 0;
        rt::BlockRead(pc_, file_, w_.buffer, w_.bufferSize, &done);
        w_.windowStart = start;
        w_.windowEnd = start + int32_t(done) - 1;
    }

    Machine& pc_;
    rt::File& file_;
    HvFileWindow& w_;
};

// A WordPerfect document starts with FFh and "WPC"; its text starts at the low word of the
// prefix's document pointer.
uint32_t DocumentStart(WindowBytes& bytes, HvFileWindow& w) {
    for (int32_t k = 0; k < 4; ++k) {
        if (!bytes.Has(k) || bytes.At(k) != kPrefix[k]) return 0;
    }
    w.wordPerfect = true;
    const uint32_t low = bytes.Has(4) ? bytes.At(4) : 0;
    const uint32_t high = bytes.Has(5) ? bytes.At(5) : 0;
    return std::min(low | high << 8, kMaxLineBytes);
}

// One byte of a WordPerfect document other than a blank or a tab; returns the index of the last
// byte it took (a function code runs to the next byte equal to it).
uint32_t FilterWordPerfect(WindowBytes& bytes, int32_t pos, uint32_t i, uint8_t c, std::string& text) {
    if (c == 0xA0) {
        text.push_back(' ');
    } else if (IsHyphenCode(c)) {
        text.push_back('-');
    } else if (c >= 0xC0 && c <= 0xEC) {
        uint32_t k = i + 1;
        while (k < kMaxLineBytes && bytes.Has(pos + int32_t(k)) && bytes.At(pos + int32_t(k)) != c) ++k;
        return k < kMaxLineBytes && bytes.Has(pos + int32_t(k)) ? k : k - 1;
    } else if (c < 0x80 || c > 0xBF) {
        text.push_back(char(c));
    }
    return i;
}

struct Scan {
    std::string text;
    uint32_t i = 0;            // file bytes taken from pos
    size_t lastBlank = 0;      // index of the last blank in text
    uint32_t blankAt = 0;      // the i of that blank
};

void ScanLine(WindowBytes& bytes, const HvFileWindow& w, int32_t pos, uint16_t width, Scan& s) {
    while (s.i < kMaxLineBytes && s.text.size() < width && bytes.Has(pos + int32_t(s.i))) {
        const uint8_t c = bytes.At(pos + int32_t(s.i));
        if (IsLineEnd(c)) break;
        if (c == ' ') {
            s.lastBlank = s.text.size();
            s.blankAt = s.i;
            s.text.push_back(' ');
        } else if (c == '\t') {
            // To the next stop of the form 8k + 1 (C's remainder: 9 blanks at the line start).
            s.text.append(size_t(8 - (int(s.text.size()) - 1) % 8), ' ');
        } else if (w.wordPerfect) {
            s.i = FilterWordPerfect(bytes, pos, s.i, c, s.text);
        } else {
            s.text.push_back(char(c));
        }
        ++s.i;
    }
}

// A line that reached the width with more of it to come is cut after its last blank, when that
// stands past the middle. A line that simply ends there, at the end of the file too, is whole.
void WordWrap(WindowBytes& bytes, int32_t pos, uint16_t width, Scan& s) {
    const int32_t next = pos + int32_t(s.i);
    const bool cut = s.text.size() >= width && bytes.Has(next) && !IsLineEnd(bytes.At(next));
    if (!cut || s.lastBlank <= size_t(width / 2)) return;
    s.text.resize(s.lastBlank + 1);
    s.i = s.blankAt + 1;
}

// One line end after the line: CR LF counts as one.
void TakeLineEnd(WindowBytes& bytes, int32_t pos, Scan& s) {
    const int32_t at = pos + int32_t(s.i);
    if (bytes.Has(at) && bytes.At(at) == 0x0D && bytes.Has(at + 1) && bytes.At(at + 1) == 0x0A) ++s.i;
    const int32_t end = pos + int32_t(s.i);
    if (bytes.Has(end) && IsLineEnd(bytes.At(end))) ++s.i;
}

// Removes the first occurrence of marker; false when there is none.
bool TakeMarker(std::string& text, std::string_view marker, size_t& at) {
    at = text.find(marker);
    if (at == std::string::npos) return false;
    text.erase(at, marker.size());
    return true;
}

void ApplyMarkers(Machine& pc, std::string& text, uint8_t& attr, uint16_t width, uint16_t& sections) {
    const UiColours& c = Colours(pc);
    attr = uint8_t(c.fgBlack + c.bgGrey);
    size_t at = 0;
    if (TakeMarker(text, "^P", at) && sections > 0) --sections;
    if (TakeMarker(text, "^I", at)) attr = uint8_t(c.fgWhite + c.bgGreen);
    if (TakeMarker(text, "^1", at)) attr = uint8_t(c.fgRed + c.bgGrey);
    if (TakeMarker(text, "^V", at)) {
        text = text.substr(0, at) + "Abaxo" + " version " + "1.00" + text.substr(at, width);
        if (text.size() > kMaxLine) text.resize(kMaxLine);
    }
    if (text.starts_with("^C")) text = textkit::StrCentre(text.substr(2, width), ' ', width);
    if (text.size() > kMaxLine) text.resize(kMaxLine);
}

}  // namespace

HvFileWindow& HvWindow(Machine& pc) { return pc.State<HvFileWindow>(); }

void HvAllocBuffer(Machine& pc) {
    HvFileWindow& w = HvWindow(pc);
    if (!w.buffer.IsNil()) return;
    const uint32_t free = rt::MaxAvail(pc);
    w.bufferSize = free > kLargeHeap ? kLargeBuffer : free > kMediumHeap ? uint16_t(free - kHeapSpare) : kSmallBuffer;
    w.buffer = rt::GetMem(pc, w.bufferSize);
    w.windowStart = w.windowEnd = kEmptyWindow;
    w.wordPerfect = false;
}

void HvFreeBuffer(Machine& pc) {
    HvFileWindow& w = HvWindow(pc);
    if (w.buffer.IsNil()) return;
    rt::FreeMem(pc, w.buffer, w.bufferSize);
    w.buffer = {};
}

void HvReadLine(Machine& pc, rt::File& file, int32_t& pos, std::string& line, uint8_t& attr, bool advance,
                uint16_t width, uint16_t& sections) {
    HvFileWindow& w = HvWindow(pc);
    if (w.buffer.IsNil()) HvAllocBuffer(pc);
    width = std::min(width, kMaxReadWidth);
    WindowBytes bytes(pc, file);
    bytes.LoadFor(pos);
    Scan s;
    if (pos == 0) s.i = DocumentStart(bytes, w);
    ScanLine(bytes, w, pos, width, s);
    WordWrap(bytes, pos, width, s);
    TakeLineEnd(bytes, pos, s);
    if (advance) pos += int32_t(s.i);
    ApplyMarkers(pc, s.text, attr, width, sections);
    line = std::move(s.text);
}

}  // namespace calchelp
