// cartoon/jestview.h: JESTVIEW, the cartoon viewer: the cartoon until a key or a click.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine/program.h"

namespace cartoon {

// The built-in picture: a PackBits stream of 200 rows of 80 bytes (generated at build time).
std::span<const uint8_t> JestPicture();

int JestviewMain(machine::Machine& pc);
machine::ProgramInfo JestviewProgram();

}  // namespace cartoon
