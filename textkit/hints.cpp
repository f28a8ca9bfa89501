// textkit/hints.cpp: the key-hint line on the bottom row and the keys of its hints.
#include <algorithm>

#include "textkit/desktop.h"
#include "textkit/input.h"
#include "textkit/video.h"

namespace textkit {

namespace {

using machine::Machine;

// Fills the bottom row with a centred line of key hints and turns clicks on them back into keys.
// HintInit measures the three lists, and HintBarDraw needs those measures for centring; while
// drawing, it stores a zone and a key for each hint it writes. HintHit compares the last polled
// mouse position with these zones, so it answers for the bar drawn last.
constexpr uint8_t kHintRow = 0x07, kHintKey = 0x0E, kHintText = 0x0C;

constexpr std::string_view kViewerLines[] = {"\x19\x18 Scroll", "F1 Help", "F5 Print", "ESC Back to Program"};
constexpr std::string_view kDialogLines[] = {"F1 Help", "PgUp/PgDn Scroll Up/Down", "Home/End Top/Bottom",
                                             "\x18\x19 Up/Down", "\x11\xC4\xD9 Selects"};
constexpr std::string_view kFileDialogLines[] = {"F1 Help", "Tab Move", "\x18\x19 Up/Down", "\x11\xC4\xD9 Selects"};
constexpr auto kViewerHints = TextListOf<TextListBytes(kViewerLines)>(kViewerLines);
constexpr auto kDialogHints = TextListOf<TextListBytes(kDialogLines)>(kDialogLines);
constexpr auto kFileDialogHints = TextListOf<TextListBytes(kFileDialogLines)>(kFileDialogLines);

}  // namespace

HintUnit& Hints(Machine& pc) { return pc.State<HintUnit>(); }

HintList HintMeasure(TextList list) {
    HintList h;
    h.list = list;
    const uint16_t n = ListCount(list);
    h.lastIndex = uint8_t(n - 1);
    for (uint16_t i = 0; i < n; ++i) h.total = uint8_t(h.total + ListGet(list, i).size());
    return h;
}

void HintInit(Machine& pc) {
    HintUnit& u = Hints(pc);
    u.viewer = HintMeasure(kViewerHints);
    u.dialog = HintMeasure(kDialogHints);
    u.fileDialog = HintMeasure(kFileDialogHints);
}

void HintBarDraw(Machine& pc, const HintList& hints) {
    HintUnit& u = Hints(pc);
    const VideoState& v = Video(pc);
    u.zones.fill(HintZone{});
    VidFillRect(pc, v.rows, 1, 1, v.columns, kHintRow, ' ');
    // Gaps are two cells wide, so half of all gaps equals lastIndex. The viewer's hints total 43
    // with lastIndex 3: on 80 columns x is 18 - 3 + 1 = 16, and the line covers 16 to 64.
    int x = (v.columns - hints.total) / 2 - hints.lastIndex + 1;
    // The last zone stays free, since HintHit takes a zone whose first is 0 as the end.
    const uint16_t n = std::min<uint16_t>(ListCount(hints.list), uint16_t(u.zones.size() - 1));
    for (uint16_t i = 0; i < n; ++i) {
        const std::string hint = ListGet(hints.list, i);
        const size_t blank = std::min(hint.find(' '), hint.size());
        const uint16_t key = KeyFromLabel("~" + hint.substr(0, blank) + "~", false);
        // A zone reaches one cell past its hint on both sides: 9 characters at 16 give 15 to 25,
        // and the next zone starts at 26.
        u.zones[i] = HintZone{uint8_t(x - 1), uint8_t(x + hint.size()), key};
        VidFillAttr(pc, v.rows, uint8_t(x), 1, uint8_t(hint.size()), kHintText);
        VidFillAttr(pc, v.rows, uint8_t(x), 1, uint8_t(blank + 1), kHintKey);
        VidWriteKeep(pc, v.rows, uint8_t(x), hint);
        x += int(hint.size()) + 2;
    }
}

uint16_t HintHit(Machine& pc) {
    const HintUnit& u = Hints(pc);
    const InputState& in = Input(pc);
    if (in.mouseRow != Video(pc).rows) return 0;
    uint16_t key = 0;
    for (const HintZone& z : u.zones) {
        if (z.first == 0) break;
        if (in.mouseCol >= z.first && in.mouseCol <= z.last) key = z.key;
    }
    return key;
}

}  // namespace textkit
