// gfxkit/window.cpp: fills, 3-D rings and frames of rectangles; windows that save what they cover.
#include "gfxkit/window.h"

#include "gfxkit/events.h"

namespace gfxkit {

namespace {

uint16_t U(int16_t v) { return uint16_t(v); }

// One ring: the dark outline and inner right column, then the light top and the two left columns.
void Ring(Machine& pc, const Rect& r, int16_t topLeft, int16_t bottomRight) {
    GfxBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), bottomRight);
    GfxVLine(pc, U(int16_t(r.x2 - 1)), U(r.y1), U(int16_t(r.y2 - 1)), bottomRight);
    GfxHLine(pc, U(r.y1), U(r.x1), U(r.x2), topLeft);
    GfxVLine(pc, U(r.x1), U(r.y1), U(r.y2), topLeft);
    GfxVLine(pc, U(int16_t(r.x1 + 1)), U(r.y1), U(int16_t(r.y2 - 1)), topLeft);
}

void Rings(Machine& pc, Rect r, int16_t topLeft, int16_t bottomRight, uint16_t depth) {
    MouseHide(pc);
    for (uint16_t i = 0; i < depth; ++i, r.Shrink(1, 1)) Ring(pc, r, topLeft, bottomRight);
    MouseShow(pc);
}

}  // namespace

void Rect::Init(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    x1 = left, y1 = top, x2 = right, y2 = bottom;
}

void Rect::Grow(int16_t dx, int16_t dy) {
    x1 = int16_t(x1 - dx), y1 = int16_t(y1 - dy), x2 = int16_t(x2 + dx), y2 = int16_t(y2 + dy);
}

void Rect::Fill(Machine& pc, int16_t colour) const {
    MouseHide(pc);
    GfxFillBox(pc, U(x1), U(y1), U(x2), U(y2), colour);
    MouseShow(pc);
}

void Rect::DrawRaised(Machine& pc, int16_t light, int16_t dark, uint16_t depth) const {
    Rings(pc, *this, light, dark, depth);
}

void Rect::DrawSunken(Machine& pc, int16_t light, int16_t dark, uint16_t depth) const {
    Rings(pc, *this, dark, light, depth);
}

void Rect::DrawFrame(Machine& pc, int16_t colour, uint16_t width) const {
    MouseHide(pc);
    Rect r = *this;
    for (uint16_t i = 0; i < width; ++i, r.Shrink(1, 1)) GfxBox(pc, U(r.x1), U(r.y1), U(r.x2), U(r.y2), colour);
    MouseShow(pc);
}

void Area::Init(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Rect::Init(left, top, right, bottom);
    saved = ImageRecord{};
}

void Window::Init(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour, bool save) {
    Area::Init(left, top, right, bottom);
    inner.Init(left, top, right, bottom);
    shadowDX = shadowDY = 0;
    shadowSide = kShadowNone;
    shadowColour = 0;
    frameStyle = 0;
    frameColour = fillColour = textColour = colour;
    font = nullptr;
    saveUnder = save;
}

void Window::Done(Machine& pc) {
    if (!saveUnder) return;
    MouseHide(pc);
    GfxPutImage(pc, saved);
    MouseShow(pc);
}

void Window::SetFrame(uint8_t style, int16_t colour) {
    frameStyle = style;
    frameColour = colour;
    inner.Init(x1, y1, x2, y2);
    if (style == 1) inner.Shrink(1, 1);
    if (style == 2 || style == 3) inner.Shrink(3, 3);
}

void Window::SetShadow(uint16_t dx, uint16_t dy, int16_t colour, uint8_t side) {
    shadowDX = dx, shadowDY = dy, shadowColour = colour, shadowSide = side;
}

Rect Window::SavedRect() const {
    Rect r = *this;
    if (shadowSide == kShadowLeft) r.x1 = int16_t(r.x1 - shadowDX);
    if (shadowSide == kShadowRight) r.x2 = int16_t(r.x2 + shadowDX);
    if (shadowSide == kShadowLeft || shadowSide == kShadowRight) r.y2 = int16_t(r.y2 + shadowDY);
    return r;
}

void Window::DrawShadow(Machine& pc) const {
    const int16_t dx = int16_t(shadowDX), dy = int16_t(shadowDY);
    MouseHide(pc);
    if (shadowSide == kShadowRight) {
        GfxPatternBox(pc, U(int16_t(x2 + 1)), U(int16_t(y1 + dy)), U(int16_t(x2 + dx)), U(int16_t(y2 + dy)), shadowColour, -1, kCheckerboard);
        GfxPatternBox(pc, U(int16_t(x1 + dx)), U(int16_t(y2 + 1)), U(int16_t(x2 + dx)), U(int16_t(y2 + dy)), shadowColour, -1, kCheckerboard);
    } else if (shadowSide == kShadowLeft) {
        GfxPatternBox(pc, U(int16_t(x1 - dx)), U(int16_t(y1 + dy)), U(int16_t(x1 - 1)), U(int16_t(y2 + dy)), shadowColour, -1, kCheckerboard);
        GfxPatternBox(pc, U(int16_t(x1 - dx)), U(int16_t(y2 + 1)), U(int16_t(x2 - dx)), U(int16_t(y2 + dy)), shadowColour, -1, kCheckerboard);
    }
    MouseShow(pc);
}

void Window::Draw(Machine& pc) {
    // Drawn again while open, the window keeps the screen it saved first: a second save would
    // hold the window itself and lose the first block.
    if (saveUnder && saved.data.IsNil()) {
        const Rect s = SavedRect();
        GfxGetImage(pc, U(s.x1), U(s.y1), U(s.x2), U(s.y2), saved);
    }
    Fill(pc, fillColour);
    if (frameStyle == 1 || frameStyle == 2) DrawFrame(pc, frameColour, 1);
    if (frameStyle == 2) {
        Shrink(2, 2);
        DrawFrame(pc, frameColour, 1);
        Grow(2, 2);
    }
    if (frameStyle == 3) DrawFrame(pc, frameColour, 3);
    DrawShadow(pc);
}

void Window::WriteAt(Machine& pc, int16_t x, int16_t y, std::string_view s) {
    if (font == nullptr) return;
    MouseHide(pc);
    font->SetColour(textColour);
    font->DrawAt(pc, U(int16_t(inner.x1 + x)), U(int16_t(inner.y1 + y)), s);
    MouseShow(pc);
}

void Window::WriteCentred(Machine& pc, int16_t dy, std::string_view s) {
    if (font == nullptr) return;
    const uint8_t align = font->GetAlign();
    font->SetAlign(kAlignCentre);
    MouseHide(pc);
    font->SetColour(textColour);
    font->DrawAt(pc, U(CentreX()), U(int16_t(inner.y1 + dy)), s);
    MouseShow(pc);
    font->SetAlign(align);
}

}  // namespace gfxkit
