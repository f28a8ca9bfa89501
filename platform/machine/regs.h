// platform/machine/regs.h: the register set that interrupt services take and return.
#pragma once

#include <cstdint>

#include "platform/machine/memory.h"

namespace machine {

constexpr uint16_t kFlagCarry = 0x0001;
constexpr uint16_t kFlagZero = 0x0040;
constexpr uint16_t kFlagSign = 0x0080;
constexpr uint16_t kFlagInterrupt = 0x0200;

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;

    uint8_t AL() const { return uint8_t(ax); }
    uint8_t AH() const { return uint8_t(ax >> 8); }
    uint8_t BL() const { return uint8_t(bx); }
    uint8_t BH() const { return uint8_t(bx >> 8); }
    uint8_t CL() const { return uint8_t(cx); }
    uint8_t CH() const { return uint8_t(cx >> 8); }
    uint8_t DL() const { return uint8_t(dx); }
    uint8_t DH() const { return uint8_t(dx >> 8); }
    void SetAL(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
    void SetAH(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
    void SetBL(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
    void SetBH(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
    void SetCL(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
    void SetCH(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
    void SetDL(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
    void SetDH(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }

    bool Carry() const { return (flags & kFlagCarry) != 0; }
    bool Zero() const { return (flags & kFlagZero) != 0; }
    void SetCarry(bool on) { flags = on ? (flags | kFlagCarry) : (flags & ~kFlagCarry); }
    void SetZero(bool on) { flags = on ? (flags | kFlagZero) : (flags & ~kFlagZero); }

    FarPtr DsDx() const { return FarPtr{dx, ds}; }
    FarPtr DsSi() const { return FarPtr{si, ds}; }
    FarPtr EsBx() const { return FarPtr{bx, es}; }
    FarPtr EsDi() const { return FarPtr{di, es}; }
};

}  // namespace machine
