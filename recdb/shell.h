// recdb/shell.h: JTPL2, the text-record database: its command line, start-up screens, the main
// loop that runs the command chosen by the key that ended the input, and its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/machine/program.h"

namespace recdb {

struct DbShellState {
    std::string input;        // the input line, at most 254 characters
    uint16_t lastKey = 0;     // the key that ended it
    uint8_t startMode = 3;    // the video mode found at start
};
DbShellState& Shell(machine::Machine& pc);

int DbMain(machine::Machine& pc);
void DbParseSwitch(machine::Machine& pc, std::string_view word);
void DbStartScreen(machine::Machine& pc);
// One turn of the main loop: an input line and the command its ending key chose.
void DbMainTurn(machine::Machine& pc);
// Runs the command for a key on the input line.
void DbDispatch(machine::Machine& pc, uint16_t key);
uint8_t DbGetVideoMode(machine::Machine& pc);
void DbSetVideoMode(machine::Machine& pc, uint8_t mode);

machine::ProgramInfo Jtpl2Program();

}  // namespace recdb
