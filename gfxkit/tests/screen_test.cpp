// The toolkit's test screen in both modes, rendered as the monitor shows it and compared with the
// pinned pictures in tests/screens (checked by eye once; with LKS_PIN_SCREENS=1 a run that finds
// a difference fails and writes the new picture, which the next run holds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfxkit/events.h"
#include "gfxkit/picture.h"
#include "gfxkit/tests/test_pc.h"
#include "gfxkit/widgets.h"
#include "platform/devices/render.h"
#include "tools/png_io.h"

namespace {

using namespace gfxkit;

struct Colours {
    int16_t desk, deskDots, paper, ink, frame, shadow, light, dark, field, title;
};

void DrawTestScreen(Machine& pc, const Colours& c) {
    Font title, text, icon, system, widget;
    title.Init(FontBuiltin(BuiltinFont::Euro3));
    text.Init(FontBuiltin(BuiltinFont::TextBox));
    icon.Init(FontBuiltin(BuiltinFont::IconTwo));
    system.Init(FontBuiltin(BuiltinFont::System8x8));
    widget.Init(FontBuiltin(BuiltinFont::Widget));
    GfxPatternBox(pc, 0, 0, 639, 199, c.deskDots, c.desk, kCheckerboard);
    title.SetColours(c.title, -1);
    title.SetAlign(kAlignCentre);
    title.DrawAt(pc, 320, 4, "Larkspire toolkit");
    Window w;
    w.Init(20, 26, 360, 160, c.paper, true);
    w.SetFrame(2, c.frame);
    w.SetShadow(8, 4, c.shadow, kShadowRight);
    w.SetTextColour(c.ink);
    w.Draw(pc);
    const std::vector<std::pair<Font*, std::string>> lines = {
        {&text, "text box font: The quick brown fox 0123"}, {&icon, "ICON FONT TWO: JUMPS OVER THE DOG \x7F"},
        {&system, "8x8: \x01\x02\x03 \xB0\xB1\xB2 \xC9\xCD\xBB \xE0\xE1\xE2"}, {&title, "euro3 Ag \x80"},
        {&widget, "ABCDEFGHI"}};
    title.SetAlign(kAlignLeft);
    int16_t y = 4;
    for (const auto& [font, line] : lines) {
        w.SetFont(font);
        w.WriteAt(pc, 6, y, line);
        y = int16_t(y + font->LineHeight() + 6);
    }
    Button ok, cancel;
    ok.Init(390, 30, 90, 16, c.paper, "OK", false, 'O', &text);
    cancel.Init(490, 30, 90, 16, c.paper, "Cancel", true, 0x1B, &text);
    for (Button* b : {&ok, &cancel}) b->textColour = c.ink, b->SetLightColour(c.light), b->SetDarkColour(c.dark), b->Draw(pc);
    std::string name = "Larkspire";
    uint16_t last = 0;
    EditSetFont(pc, &text);
    EditSetPromptColours(pc, c.title, -1);
    EditSetTextColours(pc, c.ink, c.field);
    EditField(pc, 390, 60, "Name: ", name, 16, CharSetOf("abcdefghijklmnopqrstuvwxyzL"), last);
    ScrollBar bar;
    bar.Init(610, 26, 16, 150, 1, 100, 10, 30);
    bar.SetFrameColours(c.light, c.dark);
    bar.SetArrowColours(c.ink, c.paper);
    bar.SetThumbColour(c.paper);
    bar.Draw(pc);
    PicDrawTick(pc, 400, 90, c.title);
    GfxCircle(pc, 470, 130, 30, c.title);
    GfxLine(pc, 400, 180, 590, 120, c.title);
}

// The frame as an indexed picture over the colours it uses.
tools::IndexedPicture Indexed(const devices::Frame& f, std::vector<uint32_t>& palette) {
    tools::IndexedPicture p{f.width, f.height, std::vector<uint8_t>(f.pixels.size())};
    for (size_t i = 0; i < f.pixels.size(); ++i) {
        auto it = std::find(palette.begin(), palette.end(), f.pixels[i]);
        if (it == palette.end()) it = palette.insert(palette.end(), f.pixels[i]);
        p.pixels[i] = uint8_t(it - palette.begin());
    }
    return p;
}

// What holding a frame against its pinned picture found.
struct PinCheck {
    bool matches = false;   // the stored picture is the frame
    bool pinned = false;    // the frame was written as the new picture
    std::string message;
};

// Holds the frame against the picture stored at path. With pin set, a frame that differs from it
// (or finds none) is written there as the new picture, and still reported as not matching: a
// picture becomes the pin only after a run that shows the difference, and the next run holds it.
PinCheck CompareWithPinned(const devices::Frame& frame, const std::string& path, bool pin) {
    PinCheck check;
    int width = 0, height = 0;
    std::vector<uint32_t> stored;
    std::string error;
    if (!tools::ReadRgbPng(path, width, height, stored, error)) {
        check.message = error + " (LKS_PIN_SCREENS=1 pins it)";
    } else if (width != frame.width || height != frame.height) {
        check.message = path + ": " + std::to_string(width) + "x" + std::to_string(height) + " pinned, " +
                        std::to_string(frame.width) + "x" + std::to_string(frame.height) + " drawn";
    } else {
        size_t differ = 0;
        for (size_t i = 0; i < stored.size(); ++i) differ += stored[i] != frame.pixels[i];
        check.matches = differ == 0;
        check.message = path + ": " + std::to_string(differ) + " pixels differ from the pinned picture";
    }
    if (check.matches || !pin) return check;
    std::vector<uint32_t> palette;
    const tools::IndexedPicture p = Indexed(frame, palette);
    while (palette.size() < 16 && palette.size() > 2) palette.push_back(0);
    check.pinned = tools::WriteIndexedPng(path, p, palette, error);
    check.message += check.pinned ? "; pinned anew, check it by eye" : "; cannot pin: " + error;
    return check;
}

void CheckAgainstPinned(const devices::Frame& frame, const std::string& name) {
    const std::string path = std::string(LKS_SOURCE_DIR) + "/gfxkit/tests/screens/" + name;
    const PinCheck check = CompareWithPinned(frame, path, std::getenv("LKS_PIN_SCREENS") != nullptr);
    EXPECT_TRUE(check.matches) << check.message;
}

// A frame of width x 1 with the pixels given.
devices::Frame Strip(std::vector<uint32_t> pixels) {
    devices::Frame f;
    f.width = int(pixels.size());
    f.height = 1;
    f.pixels = std::move(pixels);
    return f;
}

TEST(TestScreen, PinningStillComparesWithTheStoredPicture) {
    const std::string path = std::string(LKS_BINARY_DIR) + "/gfxkit_pin_check.png";
    std::remove(path.c_str());
    const devices::Frame first = Strip({0x000000, 0xFFFFFF, 0x000000});
    const devices::Frame second = Strip({0xFFFFFF, 0xFFFFFF, 0x000000});
    PinCheck c = CompareWithPinned(first, path, false);
    EXPECT_FALSE(c.matches || c.pinned) << "nothing stored and nothing pinned";
    c = CompareWithPinned(first, path, true);
    EXPECT_FALSE(c.matches) << "a picture pinned in this run is not a match";
    EXPECT_TRUE(c.pinned) << c.message;
    c = CompareWithPinned(first, path, false);
    EXPECT_TRUE(c.matches) << c.message;
    c = CompareWithPinned(second, path, true);
    EXPECT_FALSE(c.matches) << "with pinning on a different frame still fails";
    EXPECT_TRUE(c.pinned);
    c = CompareWithPinned(second, path, true);
    EXPECT_TRUE(c.matches) << c.message;
    EXPECT_FALSE(c.pinned) << "a matching picture is left as it is";
    EXPECT_FALSE(CompareWithPinned(first, path, false).matches);
    std::remove(path.c_str());
}

TEST(TestScreen, Mode0E) {
    gfxtest::TestPc t(devices::Adapter::Ega);
    t.PushKey(0x1C0D);   // the edit line takes Enter at once and leaves its field drawn
    t.Run([&] {
        t.pc.SetVector(0x33, machine::FarPtr{0, 0});
        MouseReset(t.pc);
        GfxInit(t.pc, 0x0E);
        DrawTestScreen(t.pc, Colours{1, 9, 7, 0, 4, 0, 15, 8, 15, 14});
    });
    CheckAgainstPinned(devices::RenderFrame(t.video, t.pc.mem), "mode0e.png");
}

TEST(TestScreen, Mode6) {
    gfxtest::TestPc t(devices::Adapter::Cga);
    t.PushKey(0x1C0D);
    t.Run([&] {
        t.pc.SetVector(0x33, machine::FarPtr{0, 0});
        MouseReset(t.pc);
        GfxInit(t.pc, 6);
        DrawTestScreen(t.pc, Colours{0, 1, 0, 1, 1, 1, 1, 0, 0, 1});
    });
    CheckAgainstPinned(devices::RenderFrame(t.video, t.pc.mem), "mode6.png");
}

}  // namespace
