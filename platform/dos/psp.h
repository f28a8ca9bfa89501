// platform/dos/psp.h: the program segment prefix: the offsets of its fields.
#pragma once

#include <cstdint>

namespace dos {

constexpr uint16_t kPspTopSeg = 0x02, kPspTerminate = 0x0A, kPspBreak = 0x0E, kPspCritical = 0x12,
                   kPspParent = 0x16, kPspHandles = 0x18, kPspEnvironment = 0x2C, kPspHandleCount = 0x32,
                   kPspHandlePtr = 0x34, kPspFcb1 = 0x5C, kPspFcb2 = 0x6C, kPspTail = 0x80;
constexpr int kHandleCount = 20;

}  // namespace dos
