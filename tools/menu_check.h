// tools/menu_check.h: reading a built LKSMENU.EXE back with the menu's own loaders, in a virtual
// PC, and holding what they loaded against the content it was built from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "tools/menu_content.h"

namespace tools::menublock {

// The probe program MENUCHK: "MODEWORD VIDEOMODE WHICH" on its command line; it loads the block as
// the menu's start-up does (and shows picture WHICH), then writes DescribeTables to D:\TABLES.TXT.
machine::ProgramInfo MenuCheckProgram();

// The loaded tables as text, one record a line (image bits in hex).
std::string DescribeTables(machine::Machine& pc);
// What the loaders must give for the content, under a mode word and a video mode.
std::string DescribeContent(const Content& c, uint16_t modeWord, uint16_t videoMode);

struct ProbeRun {
    int exitCode = -1;
    std::string output;        // the tables, or what the program said when it stopped
    std::vector<uint8_t> screen;   // EGA: the four planes' first 16,000 bytes in turn; CGA: B800h's 16 KB
};

// Runs MENUCHK on the issue folder (drive C:) on a VGA.
ProbeRun RunProbe(const std::filesystem::path& issueDir, uint16_t modeWord, uint16_t videoMode, int which);

// The screen bytes a picture of the content must leave.
std::vector<uint8_t> ExpectedScreen(const Picture& p, bool ega);

// Loads the built executable in EGA and CGA and compares tables and pictures; returns one message
// per mismatch (empty when everything matches). c must carry the copy sizes of the issue folder.
std::vector<std::string> VerifyBuilt(const Content& c, const std::filesystem::path& issueDir);

// The first line where two descriptions differ, as "expected ... / loaded ...".
std::string FirstDifference(const std::string& expected, const std::string& loaded);

}  // namespace tools::menublock
