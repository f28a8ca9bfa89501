// platform/lksrun/lksrun.h: LKSRUN, the magazine's executive: int 60h, its records and its loop.
//
// It runs LKSMENU.EXE from the issue folder, then the program the menu named, with "/LKSI",
// then the menu again, until the menu leaves an empty program name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace lksrun {

constexpr uint8_t kExecutiveVector = 0x60;
constexpr uint16_t kBufferSize = 256;

// The executive's settings, handed to every program through the parameter block.
struct ExecutiveOptions {
    std::string issueDir = "C:\\";         // DOS path of the folder that holds the issue
    bool soundOff = false;
    bool mouseOff = false;
    std::optional<uint8_t> floppyCount;    // unset: the count in the BIOS equipment word
    bool twoDiskIssue = false;
    uint8_t displayType = 0;               // 0: the menu chooses; 1 MDA, 2 CGA, 3 EGA, 4 VGA
    uint8_t cgaColour = 10;                // the menu's CGA background, with a preset type only
};

struct ExecutiveResult {
    int status = 0;          // 0 when the menu ended the run, 1 when the executive stopped it
    std::string message;     // why it stopped; empty after a normal end
};

// Runs the issue from the current process until the menu quits or a guard stops the run.
// Only programs in the table whose executable is in the issue folder are ever started.
ExecutiveResult RunExecutive(machine::Machine& pc, dos::Dos& dos, const machine::ProgramTable& programs,
                             const ExecutiveOptions& options);

}  // namespace lksrun
