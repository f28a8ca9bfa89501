// recdb/video.h: the screen writer the input editor draws with: characters stored straight into
// video memory, each one in a horizontal retrace on a CGA so that the screen shows no snow.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"

namespace recdb {

// The database's own adapter classes.
constexpr uint8_t kDvMono = 0, kDvCga = 1, kDvMcga = 2, kDvEga = 3, kDvVga = 4;

struct DvInfo {
    uint16_t pageOffset = 0;       // the shown page's offset in video memory
    uint16_t videoSegment = 0xB800;
    uint8_t rows = 25;
    uint8_t columns = 80;
    uint8_t snow = 0;              // every character waits for a horizontal retrace
    uint8_t adapterClass = kDvCga;
};

DvInfo& Dv(machine::Machine& pc);
// Finds the adapter and the screen's size and segment.
void DvDetect(machine::Machine& pc);
// Writes min(count, text length) characters with the attribute from a screen cell (from 1).
void DvWriteN(machine::Machine& pc, int row, int column, uint8_t attr, std::string_view text, int count);

}  // namespace recdb
