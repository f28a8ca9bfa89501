// recdb/names.h: the commands that deal with file names: another data file (F4), the log file
// (F6), the search-results file (F3), the directory listing (F10), and the two status areas that
// show the names.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace recdb {

// Checks a typed name, completes it in place to a full path and makes sure the file exists.
int RecValidateName(machine::Machine& pc, std::string& name);
int RecCreatePrompt(machine::Machine& pc, const std::string& path);
int RecChangeFile(machine::Machine& pc, std::string_view input);
int RecSetLogFile(machine::Machine& pc, std::string_view input);
int RecSetResultsFile(machine::Machine& pc, std::string_view input);
void RecListDir(machine::Machine& pc, std::string& input);
void DbDrawStatusRow(machine::Machine& pc);
void DbShowDataFile(machine::Machine& pc);

// A directory entry as one listing line.
std::string RecListLine(const std::string& name, uint8_t attributes, uint32_t size, uint16_t date, uint16_t time);

}  // namespace recdb
