// gfxkit/widgets.cpp: buttons, the edit line and the scroll bar.
#include "gfxkit/widgets.h"

#include <algorithm>
#include <cmath>

#include "gfxkit/events.h"

namespace gfxkit {

namespace {

uint16_t U(int16_t v) { return uint16_t(v); }

bool EndsEdit(uint16_t code) {
    return code == kKeyTab || code == kKeyEnter || code == kKeyEsc || code == kKeyShiftTab || code == kKeyUp ||
           code == kKeyDown || code == EvtRightButton;
}

bool Allowed(const CharSet& set, uint16_t code) {
    const uint8_t c = uint8_t(code);
    return (set[c / 8] >> (c % 8)) & 1;
}

// One edit in progress: the string, the 1-based index p of the cursor and its x.
class Editor {
public:
    Editor(Machine& pc, const EditLayout& f, std::string& s, uint16_t maxLength)
        : pc_(pc), f_(f), font_(*f.font), s_(s), maxLength_(maxLength) {}

    void Start() {
        p_ = s_.size() + 1;
        cursorX_ = uint16_t(f_.fieldX + font_.TextWidth(s_));
    }
    uint16_t CursorX() const { return cursorX_; }
    void Handle(uint16_t code, const CharSet& allowed);

private:
    uint16_t Width(size_t p) const { return font_.TextWidth(s_.substr(p - 1, 1)); }
    // Draws the text from character p to the end once more in the paper colour, at x.
    void Erase(size_t p, uint16_t x) {
        font_.SetColour(f_.fieldBackground == -1 ? 0 : f_.fieldBackground);
        font_.DrawAt(pc_, x, f_.fieldY, std::string_view(s_).substr(p - 1));
        font_.SetColour(f_.fieldColour);
    }
    void Redraw() { font_.DrawAt(pc_, f_.fieldX, f_.fieldY, s_); }
    void Insert(uint16_t code);

    Machine& pc_;
    const EditLayout& f_;
    Font& font_;
    std::string& s_;
    uint16_t maxLength_;
    size_t p_ = 1;
    uint16_t cursorX_ = 0;
};

void Editor::Insert(uint16_t code) {
    const char c = char(uint8_t(code));
    if (p_ == s_.size() + 1) {
        s_.push_back(c);
        font_.DrawAt(pc_, cursorX_, f_.fieldY, std::string_view(&c, 1));
    } else {
        Erase(p_, cursorX_);
        s_.insert(p_ - 1, 1, c);
        Redraw();
    }
    cursorX_ = uint16_t(cursorX_ + Width(p_));
    ++p_;
}

void Editor::Handle(uint16_t code, const CharSet& allowed) {
    if (code == kKeyHome) {
        p_ = 1, cursorX_ = f_.fieldX;
    } else if (code == kKeyEnd) {
        Start();
    } else if (code == kKeyLeft) {
        if (p_ >= 2) --p_, cursorX_ = uint16_t(cursorX_ - Width(p_));
    } else if (code == kKeyRight) {
        if (p_ <= s_.size()) cursorX_ = uint16_t(cursorX_ + Width(p_)), ++p_;
    } else if (code == kKeyBackspace) {
        if (p_ < 2) return;
        const uint16_t w = Width(p_ - 1);
        Erase(p_ - 1, uint16_t(cursorX_ - w));
        cursorX_ = uint16_t(cursorX_ - w);
        --p_;
        s_.erase(p_ - 1, 1);
        Redraw();
    } else if (code == kKeyDel) {
        if (p_ > s_.size()) return;
        Erase(p_, cursorX_);
        s_.erase(p_ - 1, 1);
        Redraw();
    } else if (Allowed(allowed, code) && s_.size() < maxLength_) {
        Insert(code);
    }
}

EditState& Edit(Machine& pc) { return pc.State<EditState>(); }

}  // namespace

void Button::Init(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour, std::string_view caption,
                  bool down, uint16_t key, Font* captionFont) {
    Window::Init(x, y, int16_t(x + width - 1), int16_t(y + height - 1), colour, false);
    title = std::string(caption.substr(0, 30));
    pressed = down;
    lightColour = 15;
    darkColour = 8;
    pressedFill = normalFill = colour;
    hotKey = key;
    titleOffset = 2;
    textColour = 15;
    font = captionFont;
}

void Button::Draw(Machine& pc) {
    SetFillColour(pressed ? pressedFill : normalFill);
    Window::Draw(pc);
    if (pressed) DrawSunken(pc, lightColour, darkColour, 1);
    else DrawRaised(pc, lightColour, darkColour, 1);
    WriteCentred(pc, int16_t(titleOffset), title);
}

void Button::Press(Machine& pc) {
    pressed = true;
    Draw(pc);
}

void Button::Release(Machine& pc) {
    pressed = false;
    Draw(pc);
}

CharSet CharSetOf(std::string_view chars) {
    CharSet set{};
    for (char ch : chars) set[uint8_t(ch) / 8] = uint8_t(set[uint8_t(ch) / 8] | 1 << (uint8_t(ch) % 8));
    return set;
}

void EditDrawCursor(Machine& pc, uint16_t x, uint16_t y, uint16_t height, uint16_t width, int16_t colour) {
    GfxFillBox(pc, x, y, uint16_t(x + width), uint16_t(y + height), int16_t(colour - 0x8000));
}

void EditRun(Machine& pc, const EditLayout& f, std::string& s, uint16_t maxLength, const CharSet& allowed,
             uint16_t& lastKey) {
    if (f.font == nullptr) return;
    Font& font = *f.font;
    const int16_t keepColour = font.GetColour(), keepBackground = font.GetBackground();
    font.SetColours(f.promptColour, f.promptBackground);
    font.DrawAt(pc, f.promptX, f.promptY, f.prompt);
    font.SetColours(f.fieldColour, f.fieldBackground);
    if (f.fieldBackground != -1)
        GfxFillBox(pc, f.fieldX, f.fieldY, uint16_t(f.fieldX + maxLength * font.TextWidth("W")),
                   uint16_t(f.fieldY + font.LineHeight()), f.fieldBackground);
    font.DrawAt(pc, f.fieldX, f.fieldY, s);
    const CursorRoutine cursor = Edit(pc).cursorRoutine ? Edit(pc).cursorRoutine : EditDrawCursor;
    Editor editor(pc, f, s, maxLength);
    editor.Start();
    uint16_t code = 0;
    for (;;) {
        cursor(pc, editor.CursorX(), f.fieldY, font.LineHeight(), 1, 15);
        code = EvtWait(pc, EvtButtons | EvtKeys);
        cursor(pc, editor.CursorX(), f.fieldY, font.LineHeight(), 1, 15);
        if (EndsEdit(code)) break;
        editor.Handle(code, allowed);
    }
    font.SetColours(keepColour, keepBackground);
    lastKey = code;
}

void EditField(Machine& pc, uint16_t x, uint16_t y, std::string_view prompt, std::string& s, uint16_t maxLength,
               const CharSet& allowed, uint16_t& lastKey) {
    const EditState& e = Edit(pc);
    if (e.editFont == nullptr) return;
    const EditLayout f{e.editFont, e.promptColour, e.promptBackground, x, y, prompt, e.fieldColour,
                       e.fieldBackground, uint16_t(x + e.editFont->TextWidth(prompt)), y};
    EditRun(pc, f, s, maxLength, allowed, lastKey);
}

void EditSetFont(Machine& pc, Font* font) { Edit(pc).editFont = font; }
void EditSetPromptColours(Machine& pc, int16_t colour, int16_t background) {
    Edit(pc).promptColour = colour, Edit(pc).promptBackground = background;
}
void EditSetTextColours(Machine& pc, int16_t colour, int16_t background) {
    Edit(pc).fieldColour = colour, Edit(pc).fieldBackground = background;
}
void EditSetCursorRoutine(Machine& pc, CursorRoutine routine) { Edit(pc).cursorRoutine = routine; }

void ScrollBar::Init(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t min, uint16_t max, uint16_t page,
                     uint16_t pos) {
    const int16_t right = int16_t(x + width - 1), bottom = int16_t(y + height - 1);
    Area::Init(x, y, right, bottom);
    upArrow.Init(int16_t(x + 1), int16_t(y + 1), int16_t(right - 1), int16_t(y + 9));
    downArrow.Init(int16_t(x + 1), int16_t(bottom - 9), int16_t(right - 1), int16_t(bottom - 1));
    track.Init(int16_t(x + 1), int16_t(y + 10), int16_t(right - 1), int16_t(bottom - 10));
    thumb.Init(int16_t(x + 1), int16_t(y + 11), int16_t(right - 1), int16_t(y + 20));
    minimum = min, maximum = max, pageSize = page, position = pos;
    // An empty range (maximum below minimum) has no travel rather than a division by zero.
    const int32_t range = int32_t(max) - int32_t(min) + 1;
    step = range > 0 ? double(track.y2 - track.y1 - 10) / double(range) : 0.0;
}

// The thumb's top row at the track's end; on a bar too short for a thumb, the track's top.
int32_t ScrollBar::LowestThumbTop() const { return std::max<int32_t>(track.y1, track.y2 - 9); }

void ScrollBar::Stipple(Machine& pc, int16_t top, int16_t bottom) const {
    GfxPatternBox(pc, U(track.x1), U(top), U(track.x2), U(bottom), inkColour, paperColour, kCheckerboard);
}

void ScrollBar::Draw(Machine& pc) {
    MouseHide(pc);
    Stipple(pc, track.y1, track.y2);
    upArrow.Fill(pc, paperColour);
    downArrow.Fill(pc, paperColour);
    const uint16_t cx = U(int16_t(track.x1 + (track.x2 - track.x1) / 2));
    GlyphSetColours(pc, inkColour, -1);
    GlyphDraw(pc, cx, U(int16_t(upArrow.y1 + 2)), 0);
    GlyphDraw(pc, cx, U(int16_t(downArrow.y1 + 2)), 1);
    DrawRaised(pc, lightColour, darkColour, 1);
    DrawThumb(pc);
    MouseShow(pc);
}

void ScrollBar::DrawThumb(Machine& pc) {
    MouseHide(pc);
    Stipple(pc, thumb.y1, thumb.y2);
    GfxVLine(pc, U(thumb.x1), U(thumb.y1), U(thumb.y2), lightColour);
    GfxVLine(pc, U(thumb.x2), U(thumb.y1), U(thumb.y2), darkColour);
    const double offset = std::round((double(position) - 1.0) * step);
    const int32_t t = std::clamp<int32_t>(int32_t(track.y1 + offset), track.y1, LowestThumbTop());
    thumb.y1 = int16_t(t);
    thumb.y2 = int16_t(t + 9);
    thumb.Fill(pc, thumbColour);
    thumb.DrawRaised(pc, lightColour, darkColour, 1);
    Rect inside = thumb;
    inside.Shrink(3, 3);
    inside.DrawRaised(pc, lightColour, darkColour, 1);
    MouseShow(pc);
}

uint16_t ScrollBar::HitTest(int16_t x, int16_t y) const {
    if (track.Contains(x, y)) {
        if (y < thumb.y1) return kHitAbove;
        if (y > thumb.y2) return kHitBelow;
        return kHitNone;
    }
    if (upArrow.Contains(x, y)) return kHitUp;
    if (downArrow.Contains(x, y)) return kHitDown;
    return kHitNone;
}

void ScrollBar::DragBox(Machine& pc, int16_t top, bool on) const {
    MouseHide(pc);
    if (on) GfxFillBox(pc, U(int16_t(thumb.x1 + 1)), U(top), U(int16_t(thumb.x2 - 1)), U(int16_t(top + 9)), lightColour);
    else Stipple(pc, top, int16_t(top + 9));
    MouseShow(pc);
}

uint16_t ScrollBar::DragThumb(Machine& pc) {
    int16_t y = thumb.y1;
    DragBox(pc, y, false);
    DragBox(pc, y, true);
    while (MouseLeftDown(pc)) {
        if (MouseVerticalDelta(pc) != 0) {
            DragBox(pc, y, false);
            y = int16_t(std::clamp<int32_t>(int16_t(Mouse(pc).mouseY), track.y1, LowestThumbTop()));
            DragBox(pc, y, true);
        }
        pc.InputWait(machine::WaitKind::Poll);
        pc.Idle();
    }
    DragBox(pc, y, false);
    const double moved = step > 0 ? std::round(double(y - track.y1) / step) : 0.0;
    position = uint16_t(std::clamp<double>(double(minimum) + moved, minimum, std::max(minimum, maximum)));
    DrawThumb(pc);
    return U(y);
}

bool ScrollBar::MouseOnThumb(Machine& pc) const {
    return thumb.Contains(int16_t(Mouse(pc).mouseX), int16_t(Mouse(pc).mouseY));
}
bool ScrollBar::MouseOnUpArrow(Machine& pc) const {
    return upArrow.Contains(int16_t(Mouse(pc).mouseX), int16_t(Mouse(pc).mouseY));
}
bool ScrollBar::MouseOnDownArrow(Machine& pc) const {
    return downArrow.Contains(int16_t(Mouse(pc).mouseX), int16_t(Mouse(pc).mouseY));
}

}  // namespace gfxkit
