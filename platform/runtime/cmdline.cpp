// platform/runtime/cmdline.cpp: the PSP's command tail and the environment block.
#include "platform/runtime/cmdline.h"

#include "platform/runtime/state.h"

namespace rt {

namespace {

// Reads the running program's command line and environment straight from the machine's memory,
// starting at the PSP that PrefixSeg finds. The parameter calls build on CommandTail, the path and
// variable calls on ReadEnvironment. Nothing is cached, so each call parses again and sees what
// memory holds now. A program must be running, or PrefixSeg throws.
constexpr uint16_t kPspEnvironment = 0x2C, kPspTail = 0x80;
constexpr uint16_t kEnvironmentMax = 0x8000;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Walks the environment block: the variables up to the empty one, then the count word and the
// program's path. Bounded, so a damaged block cannot run away.
struct EnvironmentBlock {
    std::vector<std::string> variables;
    std::string programPath;
};

EnvironmentBlock ReadEnvironment(Machine& pc) {
    EnvironmentBlock out;
    const uint16_t env = pc.mem.Word(PrefixSeg(pc), kPspEnvironment);
    if (env == 0) return out;
    uint16_t off = 0;
    for (;;) {
        const std::string v = pc.mem.ReadString(FarPtr{off, env}, 255);
        if (v.empty()) break;
        out.variables.push_back(v);
        // Strings are read up to 255 characters, so from below 8000h this reaches 80FFh at most
        // and cannot wrap round.
        off = uint16_t(off + v.size() + 1);
        if (off >= kEnvironmentMax) return out;
    }
    // Steps over the empty string's zero to the count word. With "A=1" alone, the empty string is
    // at 4, the count at 5 and the path at 7.
    off = uint16_t(off + 1);
    if (pc.mem.Word(env, off) >= 1) out.programPath = pc.mem.ReadString(FarPtr{uint16_t(off + 2), env}, 127);
    return out;
}

}  // namespace

uint16_t PrefixSeg(Machine& pc) {
    const machine::ProgramInstance* p = pc.Current();
    if (p == nullptr) throw machine::MachineFault{"the run-time library used with no program running"};
    return p->Psp();
}

std::string CommandTail(Machine& pc) {
    const uint16_t psp = PrefixSeg(pc);
    // From 81h to the end of the 256-byte PSP there is room for 127 characters.
    const uint8_t length = std::min<uint8_t>(pc.mem.Byte(psp, kPspTail), 127);
    std::string s;
    for (uint8_t i = 0; i < length; ++i) {
        const char c = char(pc.mem.Byte(psp, uint16_t(kPspTail + 1 + i)));
        if (c == '\r') break;
        s.push_back(c);
    }
    if (!s.empty() && Blank(s.front())) s.erase(0, 1);
    return s;
}

std::vector<std::string> Params(Machine& pc) {
    std::vector<std::string> out;
    const std::string tail = CommandTail(pc);
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && Blank(tail[i])) ++i;
        const size_t start = i;
        while (i < tail.size() && !Blank(tail[i])) ++i;
        // Trailing blanks leave i equal to start, which must not add an empty parameter.
        if (i > start) out.push_back(tail.substr(start, i - start));
    }
    return out;
}

int ParamCount(Machine& pc) { return int(Params(pc).size()); }

std::string ParamStr(Machine& pc, int i) {
    if (i == 0) return ProgramPath(pc);
    const auto params = Params(pc);
    return i >= 1 && size_t(i) <= params.size() ? params[size_t(i - 1)] : std::string();
}

std::string ProgramPath(Machine& pc) { return ReadEnvironment(pc).programPath; }

std::string ProgramDir(Machine& pc) {
    const std::string path = ProgramPath(pc);
    const size_t cut = path.find_last_of("\\:");
    // Cutting after the last backslash or colon turns "C:A.EXE" into "C:".
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::vector<std::string> Environment(Machine& pc) { return ReadEnvironment(pc).variables; }

std::string GetEnv(Machine& pc, const std::string& name) {
    for (const std::string& v : Environment(pc)) {
        const size_t eq = v.find('=');
        // The name must match in full and in case; an entry without '=' never matches.
        if (eq == name.size() && v.compare(0, eq, name) == 0) return v.substr(eq + 1);
    }
    return {};
}

}  // namespace rt
