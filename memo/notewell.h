// memo/notewell.h: NOTEWELL itself: its start-up and switches, the desktop with its key bar, the
// command loop that ties the pickers, the file reader and writer, the form editor, printing and
// the dialogs together, and its end ("Returning to menu." under the magazine's executive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "textkit/strings.h"

namespace memo {

constexpr uint16_t kNoDocument = 1;

struct MainState {
    uint16_t pendingAction = 0;        // F2 or F4 at start, 1 while no document is loaded, 0 after
    bool loaded = false;
    std::string templateDirectory;     // where a template named on the command line was found
    bool lines50 = false;
    uint8_t rowsBefore = 25;
    int16_t helpTop = 0, aboutTop = 0;
    uint16_t cursorShape = 0;          // the cursor's shape at start
    machine::FarPtr bottomRow;         // the key bar's row, put back after every command
    uint16_t bottomRowSize = 0;
};

MainState& Main(machine::Machine& pc);

textkit::TextList KeyBarLabels();
// "Notewell   Version 2.00    (Rev 16)".
std::string VersionLine(machine::Machine& pc);

// A parameter holds a switch: it is the switch, or holds it before its end or another "/".
bool MainHasSwitch(std::string_view parameter, std::string_view sw);
void MainReadSwitches(machine::Machine& pc);
// The file named on the command line (upper case, with ".MMO" or ".MTP" when one is there), the
// memo directory taken from its path.
std::string MainCommandLineFile(machine::Machine& pc);
void MainCommandLoop(machine::Machine& pc);
int MainProgram(machine::Machine& pc);

machine::ProgramInfo NotewellProgram();

}  // namespace memo
