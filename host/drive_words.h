// host/drive_words.h: the words that name disks, faults and labels on the command line and in
// scripts, turned into the machine's typed values.
#pragma once

#include <string>
#include <vector>

#include "platform/drives.h"

namespace host {

// A label as typed: upper-cased, "_" for a blank.
bool ParseVolumeLabel(const std::string& text, std::string& label, std::string& error);
// "A:" "DIR" [label=NAME] [size=720K] [ro], or "A:" "none" to take the disk out.
bool ParseFloppy(const std::vector<std::string>& words, platform::FloppySetup& out, std::string& error);
// "A:" KIND [N], or "LPT1" KIND; KIND "clear" removes the target's faults.
bool ParseFault(const std::vector<std::string>& words, platform::FaultSetup& out, std::string& error);

}  // namespace host
