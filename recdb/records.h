// recdb/records.h: the record file engine: one-line records in a plain text file, the streams
// every command opens through, and the record commands (append, replace, delete, search, sort).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "recdb/stream.h"

namespace recdb {

// At most this many lines are sorted.
constexpr int32_t kSortLimit = 65000;

Stream RecOpenRead(machine::Machine& pc, std::string_view path);
// The current data file for reading and writing; path names it in the failure line.
Stream RecOpenUpdate(machine::Machine& pc, std::string_view path);
Stream RecOpenAppend(machine::Machine& pc, std::string_view path);
int RecClose(machine::Machine& pc, Stream& s);
// One record and its line end; text length + 1, or 0 after a failure (its screen is shown).
int RecWriteLine(machine::Machine& pc, RecStream& s, std::string_view text);
// Copies records from the source's position; with n > 0 the read that ends the copy has taken
// record n + 1. The number copied, or -1 after a failure. consumedNext tells whether that read
// found a record.
int32_t RecCopyLines(machine::Machine& pc, RecStream& from, RecStream& to, int32_t n, bool* consumedNext = nullptr);

int RecAppend(machine::Machine& pc, std::string_view input);
int RecEditDelete(machine::Machine& pc, std::string_view input, int replace);
int RecSearch(machine::Machine& pc, std::string_view input, int keep);
int RecSort(machine::Machine& pc, std::string_view input, int forward);
// Case-blind comparison of two records from sortColumn on; a record that ends first sorts first.
int RecCompareUp(machine::Machine& pc, std::string_view a, std::string_view b);
int RecCompareDown(machine::Machine& pc, std::string_view a, std::string_view b);
int RecCompareKeys(std::string_view a, std::string_view b, size_t column);

// The number before the first colon, read as the library's atol reads it.
int32_t RecNumber(std::string_view text);

// A new file in the data file's directory whose name nobody holds, created for this command.
Stream RecCreateTemp(machine::Machine& pc, std::string& tempPath);
// Puts the finished temporary file in the data file's place; the data file keeps its name
// whatever fails. False after a failure, whose screen is shown.
bool RecReplaceData(machine::Machine& pc, const std::string& tempPath);

}  // namespace recdb
