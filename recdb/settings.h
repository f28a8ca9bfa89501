// recdb/settings.h: JTPL2's program-wide settings record and the record engine's own state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/machine.h"

namespace recdb {

// The longest full path a name field holds (the fields were 100-character arrays).
constexpr size_t kPathMax = 99;

// The colour attributes of the screen areas, in the colour modes and in text mode 7.
struct DbColours {
    uint16_t input, output, marker, fileName, box;
};
constexpr DbColours kColourModeColours{0x17, 0x1E, 0x9F, 0x34, 0x79};
constexpr DbColours kMonoModeColours{0x02, 0x0A, 0x8A, 0x19, 0x79};

struct DbSettings {
    std::string dataPath;      // full path of the current data file
    std::string logPath;       // full path of the log file
    std::string resultsPath;   // full path of the search-results file
    uint16_t resultsOn = 0;    // search hits are also appended to resultsPath
    uint16_t logOn = 0;        // appended records, hits and directory lines also go to logPath
    uint16_t inputColour = kColourModeColours.input;
    uint16_t outputColour = kColourModeColours.output;
    uint16_t markerColour = kColourModeColours.marker;
    uint16_t fileNameColour = kColourModeColours.fileName;
    uint16_t boxColour = kColourModeColours.box;
    uint16_t quit = 0;         // set by the quit prompt
    uint16_t insertMode = 0;   // the input editor's insert (1) or overwrite (0) mode
    int16_t forcedMode = -1;   // text mode forced by the command line, -1 when none
};

// What the engine keeps besides the settings.
struct DbEngineState {
    uint16_t anyHit = 0;            // the last search listed at least one record
    uint16_t sortColumn = 0;        // 0-based first column of the sort key
    uint16_t pauseAfterAppend = 0;  // the append got as far as writing
    uint16_t errNo = 0;             // the library's error number after a failed file step
};

DbSettings& Db(machine::Machine& pc);
DbEngineState& Engine(machine::Machine& pc);

// Letters a to z folded to upper case, nothing else (as the library's strupr and toupper).
char UpperAscii(char c);
std::string UpperAscii(std::string text);

}  // namespace recdb
