// host/script.h: the headless runner's script: a timeline of input, waits and captures.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

struct ScriptEvent {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::vector<uint8_t> scans;   // key, down, up, type, scan: the bytes the keyboard sends
    bool paced = false;           // a typed key waits until the program has taken the previous one
    uint64_t delay = 0;           // wait: PIT clocks
};

// A command that another part of the front end provides (screenshot, textdump, mouse, media...).
struct ScriptVerb {
    int minArgs = 0;
    int maxArgs = 0;
    std::string usage;
    std::function<void(const ScriptEvent&)> run;
};
using VerbTable = std::map<std::string, ScriptVerb>;

struct Script {
    std::vector<ScriptEvent> events;
};

// Parses a script; on an error returns false with a message that names the line.
bool ParseScript(const std::string& text, const VerbTable& verbs, Script& out, std::string& error);

// The format, for --help.
std::string ScriptHelp(const VerbTable& verbs);

}  // namespace host
