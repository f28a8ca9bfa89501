// textkit/msgbox.cpp: the message unit: boxes from a button specification, their progress bar and
// the error box over another box.
#include "textkit/msgbox.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/heap.h"
#include "textkit/buttons.h"
#include "textkit/input.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

constexpr size_t kSpecLength = 39, kPlaceholderText = 80;
constexpr uint8_t kBoxInside = 0x70, kBoxFrame = 0x78, kHighlight = 0x0E, kBar = 0x40;
constexpr uint8_t kBarFull = 0xDB, kBarHalf = 0xDD;

// The index of a button digit, or -1 for a character that names no button.
int ButtonDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'E') return c - 'A' + 10;
    return -1;
}

struct Layout {
    std::string spec;       // buttons, blanks and "-" only
    bool progress = false, centre = false, anyKey = false;
    std::string hotChars;   // the characters of the active buttons' hot keys, in their order
    int rows = 0, perRow = 0;
    int height = 0, width = 0;
};

// The flags come out; so does any character that is no button, blank or "-" (it takes no place).
Layout ReadSpec(std::string_view line) {
    Layout l;
    line = line.substr(0, std::min(line.size(), kSpecLength));
    for (const char c : line) {
        if (c == '@') l.progress = true;
        else if (c == '.') l.centre = true;
        else if (c == '!') l.anyKey = true;
        else if (c == ' ' || c == '-' || ButtonDigit(c) >= 0) l.spec.push_back(c);
    }
    // A blank starts a new row, and "-" takes up a place without a button: "01 2" has two rows
    // with perRow 2, "0-1" one row with perRow 3.
    l.rows = l.spec.empty() ? 0 : int(std::count(l.spec.begin(), l.spec.end(), ' ')) + 1;
    int run = 0;
    for (const char c : l.spec) {
        run = c == ' ' ? 0 : run + 1;
        l.perRow = std::max(l.perRow, run);
    }
    return l;
}

// The active buttons from the specification, at most as many as the list holds.
void ActivateButtons(Machine& pc, Layout& l) {
    ButtonUnit& u = Buttons(pc);
    u.active.entries.fill(kNoButton);
    u.active.count = 0;
    u.zoneCount = 0;
    for (const char c : l.spec) {
        const int i = ButtonDigit(c);
        if (i < 0 || u.active.count >= kButtonCount) continue;
        u.active.entries[u.active.count++] = uint16_t(i);
        // Pushed even when the low byte is 0, so that position n here stays entry n of the active
        // list.
        l.hotChars.push_back(char(uint8_t(u.buttons[size_t(i)].hotKey)));
    }
}

std::string Expand(Machine& pc, std::string line) {
    const MessageUnit& m = Messages(pc);
    const std::pair<std::string_view, const std::string*> holders[] = {
        {"^M", &m.textM}, {"^P", &m.textP}, {"^E", &ErrorText(pc)}, {"^F", &m.fileName}};
    // Each mark is replaced once, at its first occurrence, and in this order, so a "^F" that came
    // in with textM can itself be filled in.
    for (const auto& [mark, text] : holders) {
        const size_t at = line.find(mark);
        if (at != std::string::npos) line.replace(at, mark.size(), *text);
    }
    // A list line holds at most 254 characters: a length of 255 would read as the list's end.
    if (line.size() > 254) line.resize(254);
    return line;
}

void FreeExpanded(Machine& pc) {
    MessageUnit& m = Messages(pc);
    if (!m.expanded.IsNil()) rt::FreeMem(pc, m.expanded, m.expandedSize);
    m.expanded = {};
    m.expandedSize = 0;
}

// The message lines with their placeholders filled in, copied to the heap.
TextList ExpandLines(Machine& pc, MsgSpec msg) {
    FreeExpanded(pc);
    std::vector<std::string> lines;
    for (uint16_t i = 1; i < ListCount(msg); ++i) lines.push_back(Expand(pc, ListGet(msg, i)));
    const std::vector<uint8_t> list = MakeTextList(lines);
    MessageUnit& m = Messages(pc);
    m.expandedSize = uint16_t(list.size());
    m.expanded = rt::GetMem(pc, m.expandedSize);
    const auto view = rt::HeapView(pc, m.expanded, m.expandedSize);
    std::copy(list.begin(), list.end(), view.begin());
    // The list points into the heap block, so it is valid only until FreeExpanded, which the next
    // box calls before it expands its own lines.
    return view;
}

int ButtonsIn(const std::string& spec, size_t from) {
    int n = 0;
    for (size_t i = from; i < spec.size() && spec[i] != ' '; ++i) ++n;
    return n;
}

void PlaceButtons(Machine& pc, const Layout& l, int row, int col) {
    const ButtonUnit& u = Buttons(pc);
    const int bw = u.buttonWidth;
    // The spare width is shared among perRow + 1 gaps. Three buttons of width 10 in a box of 39
    // leave (39 - 33 - 3) / 4 = 0; the gap is then forced to 1 and shift takes that cell back on
    // the left, so the buttons start at col + 3, 14 and 25.
    int spacing = (l.width - (bw + 1) * l.perRow - 3) / (l.perRow + 1), shift = 0;
    if (spacing == 0) spacing = 1, shift = 1;
    const auto rowStart = [&](size_t from) {
        const int x = col + 3 + spacing - shift;
        // A row with fewer places moves right by half of what it lacks: one place where perRow is
        // 3 moves by one full step of spacing + bw.
        return l.centre ? x + ((spacing + bw) * (l.perRow - ButtonsIn(l.spec, from))) / 2 : x;
    };
    int y = row, x = rowStart(0);
    uint16_t placed = 0;
    for (size_t i = 0; i < l.spec.size(); ++i) {
        const char c = l.spec[i];
        if (c == ' ') {
            y += 2;
            x = rowStart(i + 1);
            continue;
        }
        if (c != '-' && placed < u.active.count) {
            const uint8_t b = uint8_t(u.active.entries[placed++]);
            BtnPlace(pc, b, uint8_t(y), uint8_t(x));
            BtnDraw(pc, b);
        }
        x += spacing + bw;
    }
}

// The entry of the last active button under the mouse, or -1.
int ClickedEntry(Machine& pc) {
    const ButtonUnit& u = Buttons(pc);
    for (int e = std::min<int>(u.active.count, kButtonCount) - 1; e >= 0; --e) {
        const TextButton& b = u.buttons[u.active.entries[size_t(e)]];
        if (PointerIn(pc, b.top, b.left, b.bottom, b.right)) return e;
    }
    return -1;
}

uint16_t WaitForChoice(Machine& pc, const Layout& l) {
    const ButtonUnit& u = Buttons(pc);
    const InputState& in = Input(pc);
    for (;;) {
        InputWait(pc, true, false);
        uint16_t result = in.key;
        int clicked = -1;
        if ((in.buttons & kButtonLeft) != 0) {
            result = BtnHit(pc);
            clicked = ClickedEntry(pc);
            if (clicked >= 0) result = u.buttons[u.active.entries[size_t(clicked)]].hotKey;
        }
        // The search below compares only the character, so the scan code need not match. A typed
        // "y" comes back as 1559h, whatever scan code the button's hotKey holds.
        result = KeyUpper(result);
        // A click that hit nothing is no key, so it never stands for a button without a character.
        const size_t at = result == 0 ? std::string::npos : l.hotChars.find(char(uint8_t(result)));
        size_t p = at == std::string::npos ? 0 : at + 1;
        if (result == kKeyEnter && u.active.count > 0) {
            p = 1;
            result = u.buttons[u.active.entries[0]].hotKey;
        }
        // A clicked button whose hot key is 0 finds no character above, so its entry is taken from
        // the click itself.
        if (p == 0 && clicked >= 0) p = size_t(clicked) + 1;
        if (p > 0) BtnPress(pc, uint8_t(u.active.entries[p - 1]));
        if (p > 0 || result == kKeyEsc || l.anyKey) return result;
    }
}

}  // namespace

MessageUnit& Messages(Machine& pc) { return pc.State<MessageUnit>(); }

TextRect& DesktopRect(Machine& pc) { return Messages(pc).desktopRect; }

void MsgSetTexts(Machine& pc, std::string_view m, std::string_view p) {
    Messages(pc).textM = std::string(m.substr(0, std::min(m.size(), kPlaceholderText)));
    Messages(pc).textP = std::string(p.substr(0, std::min(p.size(), kPlaceholderText)));
}

void MsgSetFileName(Machine& pc, std::string_view name) {
    Messages(pc).fileName = std::string(name.substr(0, std::min(name.size(), kPlaceholderText)));
}

void MsgInit(Machine& pc) {
    MessageUnit& m = Messages(pc);
    m.expanded = {};
    m.expandedSize = 0;
    m.desktopRect = TextRect{1, 1, Video(pc).rows, Video(pc).columns};
}

uint16_t MsgBox(Machine& pc, uint8_t row, uint8_t col, MsgSpec msg, bool modal, bool measureOnly) {
    MessageUnit& m = Messages(pc);
    Layout l = ReadSpec(ListGet(msg, 0));
    const TextList lines = ExpandLines(pc, msg);
    ActivateButtons(pc, l);
    const int lineCount = ListCount(lines), bw = Buttons(pc).buttonWidth;
    // Two message lines, no bar and one button row give 2 + 0 + 3 + 2 = 7. The box covers one row
    // more, from top to top + 7.
    l.height = lineCount + (l.progress ? 2 : 0) + (2 * l.rows + 1) + 2;
    l.width = std::max((bw + 1) * l.perRow, ListMaxWidth(lines) + 1) + 6;
    int top = row, left = col;
    // A column or row of 0 asks for centring: on columns 1 to 80 a width of 28 gives (81 - 28) / 2
    // = 26.
    if (left == 0) left = (m.desktopRect.left + m.desktopRect.right - l.width) / 2;
    if (top == 0) top = (m.desktopRect.top + m.desktopRect.bottom - l.height) / 2 - 1;
    m.boxRect = TextRect{uint8_t(top), uint8_t(left), uint8_t(top + l.height), uint8_t(left + l.width - 2)};
    // boxRect is set by now, so a caller can measure first and save the screen there before the
    // box is drawn.
    if (measureOnly) return 0;
    if (modal) MsgSaveArea(pc, m.savedArea);
    VidShadowBox(pc, uint8_t(top), uint8_t(left), uint8_t(l.height + 1), uint8_t(l.width - 1), kBoxInside, kBoxFrame,
                 kSingleFrame, 1);
    for (int i = 0; i < lineCount; ++i) {
        const std::string line = ListGet(lines, uint16_t(i));
        TextWriteHot(pc, uint8_t(top + 2 + i), uint8_t(left + (l.width - LabelWidth(line)) / 2), kHighlight, line);
    }
    int y = top + 3 + lineCount;
    if (l.progress) {
        m.barRect = TextRect{uint8_t(y), uint8_t(left + 3), uint8_t(y), uint8_t(left + l.width - 5)};
        VidFillRect(pc, uint8_t(y), uint8_t(left + 3), 1, uint8_t(l.width - 7), kBar, ' ');
        y += 2;
    }
    PlaceButtons(pc, l, y, left);
    if (!modal) return 0;
    const uint16_t result = WaitForChoice(pc, l);
    // The button must be up before the box goes, or the next wait would take the same click for
    // what lies below.
    PointerWaitUp(pc);
    MsgRestoreArea(pc, m.savedArea);
    FreeExpanded(pc);
    return result;
}

void MsgProgress(Machine& pc, uint16_t done, uint16_t total) {
    const TextRect bar = Messages(pc).barRect;
    const uint32_t width = uint32_t(bar.right - bar.left + 1);
    // Counts in half cells: a bar of 25 with done 0 and total 9 gives 25 * 1 * 2 / 10 = 5, two
    // full cells and a half one. Adding 1 to total keeps 0 from dividing by zero, and the cap
    // holds a done above total inside the bar.
    const uint32_t halves = std::min(width * (uint32_t(done) + 1) * 2 / (uint32_t(total) + 1), width * 2);
    std::string text(halves / 2, char(kBarFull));
    if ((halves & 1) != 0) text.push_back(char(kBarHalf));
    VidWriteKeep(pc, bar.top, bar.left, text);
}

namespace {
// The screen under the box and its shadow, with extra rows and columns beyond the box's own.
void SaveUnderBox(Machine& pc, SavedArea& area, int extraRows, int extraCols) {
    // The rectangle comes from boxRect, so the box has to be measured before. The block belongs to
    // area until MsgRestoreArea frees it; filling area again earlier would lose it.
    const TextRect r = Messages(pc).boxRect;
    const uint8_t height = uint8_t(r.bottom - r.top + 1 + extraRows), width = uint8_t(r.right - r.left + 1 + extraCols);
    area.size = VidSaveSize(height, width);
    area.block = rt::GetMem(pc, area.size);
    area.where = r;
    VidSaveRect(pc, r.top, r.left, height, width, rt::HeapView(pc, area.block, area.size));
}
}  // namespace

void MsgSaveArea(Machine& pc, SavedArea& area) { SaveUnderBox(pc, area, 1, 2); }

void MsgRestoreArea(Machine& pc, SavedArea& area) {
    if (area.block.IsNil()) return;
    VidRestoreRect(pc, area.where.top, area.where.left, rt::HeapView(pc, area.block, area.size));
    rt::FreeMem(pc, area.block, area.size);
    area = SavedArea{};
}

uint16_t MsgErrorOverBox(Machine& pc, uint8_t row, uint8_t col, MsgSpec msg, std::string_view errText) {
    // errText only decides whether a box appears; what it shows comes from msg and its
    // placeholders.
    if (errText.empty()) return 0;
    ButtonUnit& u = Buttons(pc);
    MessageUnit& m = Messages(pc);
    const ActiveButtons active = u.active;
    // The inner box gives its buttons new places. Only these two are put back, so a msg with other
    // buttons would leave those moved.
    const TextButton cancel = u.buttons[BtnCancel], proceed = u.buttons[BtnContinue];
    const TextRect box = m.boxRect;
    const SavedArea outer = m.savedArea;
    // The inner modal box keeps its own screen in m.savedArea, so the outer block is held in the
    // copy meanwhile; otherwise its pointer would be overwritten and then cleared.
    m.savedArea = SavedArea{};
    PointerHide(pc);
    // Measures only, because SaveUnderBox needs the new boxRect before anything is drawn.
    MsgBox(pc, row, col, msg, true, true);
    SavedArea under;
    SaveUnderBox(pc, under, 1, 3);
    const uint16_t key = MsgBox(pc, row, col, msg, true, false);
    MsgRestoreArea(pc, under);
    u.active = active;
    u.buttons[BtnCancel] = cancel;
    u.buttons[BtnContinue] = proceed;
    m.boxRect = box;
    m.savedArea = outer;
    PointerShow(pc);
    return key;
}

}  // namespace textkit
