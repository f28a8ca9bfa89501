// gfxkit/window.h: rectangles, areas that save the screen under them, and framed, shadowed windows.
#pragma once

#include <cstdint>
#include <string_view>

#include "gfxkit/font.h"
#include "gfxkit/gfx.h"

namespace gfxkit {

class Rect {
public:
    void Init(int16_t left, int16_t top, int16_t right, int16_t bottom);
    bool Contains(int16_t x, int16_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
    void Grow(int16_t dx, int16_t dy);
    void Shrink(int16_t dx, int16_t dy) { Grow(int16_t(-dx), int16_t(-dy)); }
    int16_t CentreX() const { return int16_t(x1 + (x2 - x1 + 1) / 2); }
    int16_t GetX1() const { return x1; }
    int16_t GetY1() const { return y1; }
    int16_t GetX2() const { return x2; }
    int16_t GetY2() const { return y2; }
    void SetY1(int16_t v) { y1 = v; }
    void SetY2(int16_t v) { y2 = v; }
    void Fill(Machine& pc, int16_t colour) const;
    void DrawRaised(Machine& pc, int16_t light, int16_t dark, uint16_t depth) const;
    void DrawSunken(Machine& pc, int16_t light, int16_t dark, uint16_t depth) const;
    void DrawFrame(Machine& pc, int16_t colour, uint16_t width) const;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Area : public Rect {
public:
    void Init(int16_t left, int16_t top, int16_t right, int16_t bottom);
    ImageRecord saved;
};

constexpr uint8_t kShadowNone = 0, kShadowLeft = 1, kShadowRight = 2;

class Window : public Area {
public:
    virtual ~Window() = default;
    void Init(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour, bool save);
    void Done(Machine& pc);
    void SetFrame(uint8_t style, int16_t colour);
    void SetShadow(uint16_t dx, uint16_t dy, int16_t colour, uint8_t side);
    void SetFillColour(int16_t v) { fillColour = v; }
    void SetTextColour(int16_t v) { textColour = v; }
    void SetFont(Font* f) { font = f; }
    virtual void Draw(Machine& pc);
    void WriteAt(Machine& pc, int16_t x, int16_t y, std::string_view s);
    void WriteCentred(Machine& pc, int16_t dy, std::string_view s);

    Rect inner;
    uint16_t shadowDX = 0, shadowDY = 0;
    uint8_t shadowSide = kShadowNone;
    int16_t shadowColour = 0;
    uint8_t frameStyle = 0;
    int16_t frameColour = 0, fillColour = 0, textColour = 0;
    Font* font = nullptr;
    bool saveUnder = false;

private:
    Rect SavedRect() const;
    void DrawShadow(Machine& pc) const;
};

}  // namespace gfxkit
