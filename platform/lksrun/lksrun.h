// platform/lksrun/lksrun.h: LKSRUN, the magazine's executive: a program of its own that hooks
// int 60h, owns the records, and runs LKSMENU.EXE from the issue folder, then the program the menu
// named, with "/LKSI", then the menu again, until the menu leaves an empty program name.
//
// It reaches DOS as any program does, through int 21h. Only programs of the issue's table whose
// executable is in the issue folder are ever started, or, for an issue on two disks read from a
// floppy, in the root of the other floppy drive, which holds the second disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine/program.h"

namespace lksrun {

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

// LKSRUN's command tail for the settings: " /ISSUE:DIR /NOSOUND /NOMOUSE /FLOPPIES:N /TWODISK
// /DISPLAY:T[:C]", each switch only when it differs from the default.
std::string CommandTail(const ExecutiveOptions& options);
// The settings a command tail gives; false, with why, for a switch LKSRUN does not know.
bool ParseCommandTail(const std::string& tail, ExecutiveOptions& options, std::string& error);

// The executive as the issue registers it. It ends with 0 when the menu ended the run, and with 1,
// having said why on the screen, when it stopped the issue.
machine::ProgramInfo LksrunProgram();

}  // namespace lksrun
