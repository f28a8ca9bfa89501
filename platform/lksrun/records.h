// platform/lksrun/records.h: the executive's records, byte by byte, and its int 60h functions:
// the one layout LKSRUN writes and the programs' executive interface reads.
#pragma once

#include <cstdint>
#include <string_view>

namespace lksrun {

constexpr uint8_t kExecutiveVector = 0x60;
// Int 60h, by AH: ES:BX the parameter block (0) or the signature block (2); 1 takes ES:BX.
constexpr uint8_t kFunParamBlock = 0, kFunPassPointer = 1, kFunSignature = 2;

constexpr std::string_view kSignature = "Tarnwick";

// ExecSignatureBlock: 21 bytes; the offsets of its fields.
struct ExecSignatureBlock {
    static constexpr uint16_t signature = 0;         // "Tarnwick", no length byte
    static constexpr uint16_t terminator = 8;        // 0
    static constexpr uint16_t programBuffer = 9;     // far pointers to zero-terminated buffers
    static constexpr uint16_t parameterBuffer = 13;
    static constexpr uint16_t titleBuffer = 17;
    static constexpr uint16_t size = 21;
};

// ExecParamBlock: 10 bytes; the offsets of its fields.
struct ExecParamBlock {
    static constexpr uint16_t submenuReturn = 0;     // word: bits 0-3 entry, bits 4-7 just-for-fun
    static constexpr uint16_t display = 2;           // bits 0-3 display type, bits 4-7 CGA background
    static constexpr uint16_t adIndex = 3;
    static constexpr uint16_t selection = 4;
    static constexpr uint16_t byte5 = 5;
    static constexpr uint16_t flags = 6;
    static constexpr uint16_t issueNumber = 7;
    static constexpr uint16_t floppyCount = 8;
    static constexpr uint16_t twoDiskIssue = 9;
    static constexpr uint16_t size = 10;
};

// Bits of ExecParamBlock.flags.
constexpr uint8_t FlagNoAds = 0x01;
constexpr uint8_t FlagSoundOff = 0x02;
constexpr uint8_t FlagMouseOff = 0x04;
constexpr uint8_t FlagDeptReturn = 0x08;
constexpr uint8_t FlagInitDone = 0x10;
constexpr uint8_t FlagAdReturn = 0x20;
constexpr uint8_t FlagWelcomeShown = 0x40;
constexpr uint8_t FlagParamPresent = 0x80;

}  // namespace lksrun
