// jacket/jacket.h: the jacket settings, the 3.5" and 5.25" page layouts and their printing, the
// printer's readiness, and the Print Options screen that sets them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/machine/machine.h"
#include "platform/runtime/files.h"

namespace jacket {

enum JacketSize : uint8_t { kSize35 = 0, kSize525 = 1 };
enum JacketStyle : uint8_t { kStyleBlankLines = 0, kStyleFileNames = 1 };
enum FieldOption : uint8_t { kOptVolumeLabel = 0, kOptBytesFree, kOptCurrentDate, kOptUserLabel, kOptUserDate, kOptBlankLine };

// What each size of jacket looks like.
struct JacketGeometry {
    uint8_t pageLines;
    uint8_t fieldWidth;
    uint8_t flapWidth;
    uint8_t fileCapacity;
    uint8_t faceRows;
};
constexpr std::array<JacketGeometry, 2> kJacketGeometry = {{{27, 36, 2, 80, 23}, {58, 27, 7, 96, 26}}};
constexpr uint8_t kFoldWidth = 57;     // the 5.25" cut and fold lines between the flaps
constexpr uint8_t kSlotCount = 96;
constexpr uint8_t kUserLabelMax = 36;

struct JacketSettings {
    std::array<uint8_t, 2> fieldOption{kOptVolumeLabel, kOptBytesFree};
    uint8_t size = kSize35;
    uint8_t style = kStyleFileNames;
    std::array<std::string, 2> fieldText;   // as printed: exactly the field width of the size
    std::array<std::string, 2> userLabel;
    std::string userDate;                   // " 5/07/1993"
    uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
    std::array<std::string, 6> optionNames;
    std::array<std::string, 2> sizeNames;
    std::array<std::string, 2> styleNames;
    rt::TextFile printer;                   // LPT1, raw, open for the whole run
};
JacketSettings& Jacket(machine::Machine& pc);
inline const JacketGeometry& Geometry(machine::Machine& pc) { return kJacketGeometry[Jacket(pc).size & 1]; }

void JacketInit(machine::Machine& pc);
// Opens LPT1 once, in raw mode; every later write that fails ends the program (the I/O check).
void JacketOpenPrinter(machine::Machine& pc);
rt::TextFile& JacketPrinter(machine::Machine& pc);
// BIOS printer status of LPT1: none of time-out, I/O error, out of paper and acknowledge.
bool PrinterReady(machine::Machine& pc);
void JacketPrint(machine::Machine& pc);

// ---- Print Options ----
void JacketOptionsDialog(machine::Machine& pc);
// A heading field's text, exactly the field width of the current size.
std::string JacketFieldText(machine::Machine& pc, uint8_t option, uint8_t fieldNumber);
bool JacketPickList(machine::Machine& pc, uint8_t item);
void JacketDrawOptions(machine::Machine& pc);
void JacketShowOptions(machine::Machine& pc, uint8_t item);

}  // namespace jacket
