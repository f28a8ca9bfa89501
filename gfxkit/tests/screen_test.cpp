// The toolkit's test screen in both modes, rendered as the monitor shows it and compared with the
// pinned pictures in tests/screens (checked by eye once; LKS_PIN_SCREENS=1 writes them anew).
#include <gtest/gtest.h>

#include <algorithm>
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
    EditFieldAt(pc, 390, 60, "Name: ", name, 16, CharSetOf("abcdefghijklmnopqrstuvwxyzL"), last);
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

void CheckAgainstPinned(const devices::Frame& frame, const std::string& name) {
    const std::string path = std::string(LKS_SOURCE_DIR) + "/gfxkit/tests/screens/" + name;
    std::string error;
    if (std::getenv("LKS_PIN_SCREENS")) {
        std::vector<uint32_t> palette;
        const tools::IndexedPicture p = Indexed(frame, palette);
        while (palette.size() < 16 && palette.size() > 2) palette.push_back(0);
        ASSERT_TRUE(tools::WriteIndexedPng(path, p, palette, error)) << error;
    }
    int width = 0, height = 0;
    std::vector<uint32_t> pinned;
    ASSERT_TRUE(tools::ReadRgbPng(path, width, height, pinned, error)) << error << " (LKS_PIN_SCREENS=1 pins it)";
    ASSERT_EQ(width, frame.width);
    ASSERT_EQ(height, frame.height);
    size_t differ = 0;
    for (size_t i = 0; i < pinned.size(); ++i) differ += pinned[i] != frame.pixels[i];
    EXPECT_EQ(differ, 0u) << name;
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
