// recdb/settings.cpp: the settings record and the engine state, one of each per run.
#include "recdb/settings.h"

namespace recdb {

DbSettings& Db(machine::Machine& pc) { return pc.State<DbSettings>(); }
DbEngineState& Engine(machine::Machine& pc) { return pc.State<DbEngineState>(); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string text) {
    for (char& c : text) c = UpperAscii(c);
    return text;
}

}  // namespace recdb
