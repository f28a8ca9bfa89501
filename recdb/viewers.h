// recdb/viewers.h: the help and warranty viewers, the command pages, the about box and the quit
// prompt.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/machine.h"

namespace recdb {

// Scrolls an image through a screen area with Home, End, Up, Down, PgUp and PgDn; F5 prints it.
void DbViewScroll(machine::Machine& pc, std::span<const uint8_t> image, int left, int top, int right, int bottom,
                  size_t size);
void DbViewHelp(machine::Machine& pc);
void DbViewWarranty(machine::Machine& pc);
void DbShowCommands(machine::Machine& pc);
void DbShowAbout(machine::Machine& pc);
int DbQuitPrompt(machine::Machine& pc);

}  // namespace recdb
