// gfxkit/widgets.h: the push button, the one-line edit field and the vertical scroll bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfxkit/window.h"

namespace gfxkit {

class Button : public Window {
public:
    void Init(int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour, std::string_view caption,
              bool down, uint16_t key, Font* captionFont);
    void Draw(Machine& pc) override;
    void Press(Machine& pc);
    void Release(Machine& pc);
    void SetLightColour(int16_t v) { lightColour = v; }
    void SetDarkColour(int16_t v) { darkColour = v; }
    void SetTitleOffset(uint16_t v) { titleOffset = v; }

    std::string title;   // at most 30 characters
    bool pressed = false;
    int16_t lightColour = 15, darkColour = 8;
    int16_t pressedFill = 0, normalFill = 0;
    uint16_t hotKey = 0;
    uint16_t titleOffset = 2;
};

// One bit per character code: bit c mod 8 of byte c div 8.
using CharSet = std::array<uint8_t, 32>;
CharSet CharSetOf(std::string_view chars);

using CursorRoutine = void (*)(Machine& pc, uint16_t x, uint16_t y, uint16_t height, uint16_t width, int16_t colour);

// The edit line's module state.
struct EditState {
    Font* editFont = nullptr;
    int16_t promptColour = 7, promptBackground = -1;
    int16_t fieldColour = 7, fieldBackground = -1;
    CursorRoutine cursorRoutine = nullptr;   // EditDrawCursor unless set
};

// Where EditRun draws and in which colours: the font, the prompt and the field.
struct EditLayout {
    Font* font = nullptr;
    int16_t promptColour = 7, promptBackground = -1;
    uint16_t promptX = 0, promptY = 0;
    std::string_view prompt;
    int16_t fieldColour = 7, fieldBackground = -1;
    uint16_t fieldX = 0, fieldY = 0;
};

void EditRun(Machine& pc, const EditLayout& layout, std::string& s, uint16_t maxLength, const CharSet& allowed,
             uint16_t& lastKey);
// EditRun with the module's font and colours: the prompt at (x, y), the field right after it.
void EditField(Machine& pc, uint16_t x, uint16_t y, std::string_view prompt, std::string& s, uint16_t maxLength,
               const CharSet& allowed, uint16_t& lastKey);
void EditSetFont(Machine& pc, Font* font);
void EditSetPromptColours(Machine& pc, int16_t colour, int16_t background);
void EditSetTextColours(Machine& pc, int16_t colour, int16_t background);
void EditSetCursorRoutine(Machine& pc, CursorRoutine routine);
void EditDrawCursor(Machine& pc, uint16_t x, uint16_t y, uint16_t height, uint16_t width, int16_t colour);

// Hit-test results; kHitNone for the thumb, the border or outside every part.
constexpr uint16_t kHitUp = 0, kHitDown = 1, kHitAbove = 2, kHitBelow = 3, kHitNone = 4;

class ScrollBar : public Area {
public:
    virtual ~ScrollBar() = default;
    void Init(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t min, uint16_t max, uint16_t page,
              uint16_t pos);
    virtual void Draw(Machine& pc);
    void SetFrameColours(int16_t light, int16_t dark) { lightColour = light, darkColour = dark; }
    void SetArrowColours(int16_t ink, int16_t paper) { inkColour = ink, paperColour = paper; }
    void SetThumbColour(int16_t colour) { thumbColour = colour; }
    void SetPosition(uint16_t v) { position = v; }
    uint16_t GetPosition() const { return position; }
    void DrawThumb(Machine& pc);
    uint16_t HitTest(int16_t x, int16_t y) const;
    uint16_t DragThumb(Machine& pc);
    bool MouseOnThumb(Machine& pc) const;
    bool MouseOnUpArrow(Machine& pc) const;
    bool MouseOnDownArrow(Machine& pc) const;

    uint16_t minimum = 0, maximum = 0, pageSize = 0, position = 0;
    double step = 0;
    int16_t lightColour = 15, darkColour = 8, thumbColour = 7, paperColour = 7, inkColour = 0;
    Area track, upArrow, downArrow, thumb;

private:
    void Stipple(Machine& pc, int16_t top, int16_t bottom) const;
    void DragBox(Machine& pc, int16_t top, bool on) const;
    int32_t LowestThumbTop() const;
};

}  // namespace gfxkit
