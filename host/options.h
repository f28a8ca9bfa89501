// host/options.h: the larkspire command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/lksrun/lksrun.h"
#include "platform/pc.h"

namespace host {

struct Options {
    enum class Verb { Issue, Run, Dos } verb = Verb::Issue;
    std::string program;               // run: the program's name
    std::vector<std::string> args;     // run: its command line
    bool headless = false;
    bool help = false;
    std::string script;
    std::string clock;                 // "YYYY-MM-DD HH:MM:SS", or "host"
    std::string issueDir;
    std::vector<std::pair<char, std::string>> drives;
    std::string screenshot, textdump, soundLog, printer;
    std::string adapter;               // mda, cga, mcga, ega, vga
    bool noMouse = false;
    lksrun::ExecutiveOptions executive;   // what LKSRUN hands the programs in its block
    platform::StorageConfig storage;      // diskette drives, disks, labels, faults, disk times
};

// Parses argv; on an error returns false with a message.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
// Fills the machine's configuration from the options (the clock above all).
bool MakeConfig(const Options& o, platform::PcConfig& cfg, std::string& error);
std::string Usage();

}  // namespace host
