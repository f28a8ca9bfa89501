// textkit/viewers.h: the banner, the start-up notice, the scrolling help viewer and the centred
// help pop-up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine/machine.h"
#include "textkit/strings.h"
#include "textkit/video.h"

namespace textkit {

// The title art: 76 x 8 cells in 4Eh, row after row (generated from its drawing).
std::span<const uint8_t> BannerCells();
constexpr uint8_t kBannerWidth = 76, kBannerHeight = 8;
// The viewer's own help, shown by F1 in HelpView.
TextList ViewerHelpText();

struct ViewerUnit {
    std::vector<uint8_t> banner;   // the title art as a saved screen block
};

ViewerUnit& Viewers(machine::Machine& pc);

void BannerInit(machine::Machine& pc);
// The start-up notice over the whole screen, scrolled in rect; it ends on Esc, G, Space, the right
// button or the Go button, and leaves the screen for the caller to draw over.
void NoticeView(machine::Machine& pc, TextList list, const TextRect& rect, uint8_t colour);
// The scrolling viewer in the desktop rectangle; topLine comes in and goes back out. F1 shows the
// viewer's help, F5 prints the list, Esc or a click outside closes it and the screen comes back.
void HelpView(machine::Machine& pc, TextList list, int16_t& topLine);
// The list centred in a green panel until a key or a click.
void HelpPopup(machine::Machine& pc, TextList list);

}  // namespace textkit
