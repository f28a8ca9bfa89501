// jacket/guide.h: the built-in warranty and user guide: the text with its section markers, the
// viewer that shows one section in the work area, and its printing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace jacket {

constexpr uint16_t kGuideLines = 246;

// The viewer's sections and entry points, by the index of their marker.
enum GuideKind : uint8_t {
    kGuideWarranty = 0, kGuideWarrantyEnd = 1, kGuideHelp = 2, kGuideMain = 3, kGuideReadDir = 4,
    kGuideSelect = 5, kGuidePrint = 6, kGuidePickList = 7, kGuideHelpEnd = 8
};

struct GuideState {
    std::vector<std::string> text;      // GuideText: lines 1 to 246 at indexes 0 to 245
    uint16_t lineCount = 0;
    std::array<uint16_t, 9> index{};    // the line that follows each marker once it is removed
    uint16_t first = 0, last = 0;       // the section open in the viewer
    uint16_t counter = 0;               // the line being printed
};
GuideState& Guide(machine::Machine& pc);

// The built-in text, markers included (generated from content/jacket/guide.txt).
std::span<const std::string_view> GuideSource();

void GuideLoadText(machine::Machine& pc);
void GuideIndexSections(machine::Machine& pc);
// Kind 0: the warranty; kinds 2 to 7: the user guide, opened at that entry point.
void GuideView(machine::Machine& pc, uint8_t kind);
// Prints the open section on LPT1, a form feed after every 60 lines and at its end.
void GuidePrint(machine::Machine& pc);
void GuideDrawPage(machine::Machine& pc, uint16_t top, uint16_t last);
void GuideProgress(machine::Machine& pc, uint8_t mode);

}  // namespace jacket
