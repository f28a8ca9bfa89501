// calchelp/shell.h: ABAXHELP, the calculator's help program: its switches, the executive's display
// and sound settings, the introduction and the guide in the viewer on a striped backdrop, and,
// when started with "/LKSI", one run of the calculator with "/n". A run-time error ends it with
// its own report and exit code 255.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/program.h"

namespace calchelp {

// What the command line asked for, and the cursor shape found at start (mono and silent live in
// the screen kit's state, which uses them too).
struct HelpFlags {
    bool showVersion = false;
    bool showSwitches = false;
    bool underExecutive = false;
    uint16_t cursorShape = 0;
};

HelpFlags& Flags(machine::Machine& pc);

int HelpMain(machine::Machine& pc);
void HelpShowIntro(machine::Machine& pc);
void HelpShowGuide(machine::Machine& pc);
void HelpBackdrop(machine::Machine& pc);
void HelpWindowFrame(machine::Machine& pc);
// The run-time error hook: a code above 0 gets the program's report.
void HelpExitProc(machine::Machine& pc, uint16_t code);
[[noreturn]] void HelpErrorReport(machine::Machine& pc, uint16_t code);

// The program as the issue declares it.
machine::ProgramInfo AbaxhelpProgram();

}  // namespace calchelp
