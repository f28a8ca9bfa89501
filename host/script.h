// host/script.h: the headless runner's script: a timeline of input, waits and captures.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

// What a script line does, decided once when it is read: the runner looks at the timeline at every
// poll of the program, so it compares kinds, not words.
enum class ScriptKind {
    Keys,   // key, down, up, type, scan: bytes to the keyboard
    Wait,   // virtual time passes before the next event
    Idle,   // the next event waits until the program waits for input
    Verb,   // a command of the VerbTable (screenshot, mouse, media ...)
};

struct ScriptEvent {
    int line = 0;
    ScriptKind kind = ScriptKind::Verb;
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
