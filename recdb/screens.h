// recdb/screens.h: the 27 screen images built into the database and putting them on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/machine/machine.h"

namespace recdb {

// One image: width x height cells of character and attribute, row by row, and where it goes.
struct ScreenImage {
    int width, height;
    int left, top;   // 0 for the texts that a viewer scrolls
    std::span<const uint8_t> cells;
};

// The images by number.
enum ScreenNumber : int {
    kHelpFrame = 0, kHelpText = 1, kTitleScreen = 2, kCommandPages = 3, kQuitBox = 4, kBottomLine = 5,
    kTopLine = 6, kWarrantyText = 7, kWarrantyFrame = 8, kAboutBox = 9, kFileNotFound = 10,
    kBadPath = 11, kNoHandles = 12, kAccessDenied = 13, kGeneralFailure = 14, kSectorNotFound = 15,
    kUnknownMedia = 16, kSeekError = 17, kDataError = 18, kNotReady = 19, kWriteProtected = 20,
    kBadDrive = 21, kWriteFault = 22, kUnknownError = 23, kDiskFull = 24, kPrinterError = 25,
    kMessageFrame = 26,
};
constexpr int kScreenCount = 27;

struct ScreenTable {
    std::array<ScreenImage, kScreenCount> images;
};

// The table, generated at build time from content/recdb.
const ScreenTable& DbScreens();
const ScreenImage& DbScreen(int n);

// Puts image n at its own place, or at (left, top).
void DbPutScreen(machine::Machine& pc, int n);
void DbPutScreenAt(machine::Machine& pc, int n, int left, int top);

}  // namespace recdb
