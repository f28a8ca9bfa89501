// platform/machine/program.cpp: executable names and the table of registered programs.
#include "platform/machine/program.h"

namespace machine {

namespace {
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return s;
}
}  // namespace

std::string ExecutableName(const ProgramInfo& info) { return std::string(info.name) + "." + info.extension; }

const ProgramInfo* ProgramTable::Find(const std::string& name) const {
    const std::string wanted = Upper(name);
    for (const auto& p : programs_) {
        if (Upper(p.name) == wanted) return &p;
    }
    return nullptr;
}

}  // namespace machine
