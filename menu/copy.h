// menu/copy.h: built-in item 2: copying one program or the whole issue to another drive and
// folder, and the Copy & Information screen it runs from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfxkit/widgets.h"
#include "menu/datablock.h"
#include "platform/machine/machine.h"

namespace menu {

// An event an area hands to the screen's loop: a key code (or FF02h, the right button) and the
// button bits of a poll; key 0 with bits 04h is a left click the newly focused area takes.
struct PendingEvent {
    uint16_t key = 0;
    uint16_t buttons = 0;
    bool Empty() const { return key == 0 && buttons == 0; }
    bool Click() const { return key == 0 && (buttons & 0x04) != 0; }
};

constexpr uint16_t kFocusDrive = 1, kFocusPath = 2, kFocusList = 3, kFocusGo = 4, kFocusExit = 5;
constexpr uint16_t kMaxDrives = 6;   // A to F

// The copy unit's state, kept for the whole menu run.
struct CopyState {
    // The copy engine.
    std::string destDrive;    // "C:"
    std::string destPath;     // "\LKS7" after the first visit of the screen
    bool twoFloppies = false;
    std::string disk1Prefix, disk2Prefix;   // "A:" or "B:" when the issue's two disks are in two drives
    int16_t messageColour = 0;
    uint16_t messageX = 0;
    machine::FarPtr buffer;
    uint16_t bufferSize = 0;
    // The screen.
    uint16_t listSelection = 1;
    uint16_t focus = kFocusList;
    PendingEvent pendingEvent;
    uint16_t driveCount = 0;
    std::string driveSet;     // the letters that exist, in order
    char menuDrive = 'C';
    char destLetter = 'C';
    uint16_t pressedDrive = 0;   // the drive button shown pressed, 1 to driveCount
    std::array<int16_t, 15> colours{};
    std::array<gfxkit::Window, 4> areas;   // drive, path, list, information
    gfxkit::Window pathField, listWindow, infoWindow;
    gfxkit::Button goButton, exitButton;
    std::array<gfxkit::Button, kMaxDrives> driveButtons;
};

CopyState& Copy(machine::Machine& pc);

// ---- the engine ----

void CopyInit(machine::Machine& pc);
void CopyWholeIssue(machine::Machine& pc);
void CopyOneProgram(machine::Machine& pc, uint16_t k);
// One program's files for the whole issue; false when the copy failed and was stopped.
bool CopyProgramFiles(machine::Machine& pc, const CopyProgram& program, const std::string& dest);
bool CopyCheckPath(machine::Machine& pc, std::string path);
bool CopyMakePath(machine::Machine& pc, std::string path);
bool CopyDiskPresent(machine::Machine& pc, uint16_t disk);
void CopyMessage(machine::Machine& pc, std::string_view text);
void CopyDoneBox(machine::Machine& pc, std::string_view what);
void CopyUpCase(std::string& s);
std::string CopyIntToStr(int32_t n);
void CopyStripSlash(std::string& s);
void CopyPathPopLast(std::string& s, std::string& rest);
void CopyPathPushFirst(std::string& s, std::string& rest);

// Where a file of a program on disk d is read from, and where it goes.
std::string CopySourceName(machine::Machine& pc, const std::string& name, uint8_t disk);
std::string CopyDestName(const std::string& dir, const std::string& name);
// Fills the status line in the status colour (what every message does first).
void CopyClearStatus(machine::Machine& pc);

// ---- the Copy & Information screen ----

void CopyScreenRun(machine::Machine& pc);
void CopyFindDrives(machine::Machine& pc);
bool CopyDriveExists(machine::Machine& pc, char letter);
void CopyBuildScreen(machine::Machine& pc);
void CopyDrawScreen(machine::Machine& pc);
void CopyDrawList(machine::Machine& pc);
void CopyListMark(machine::Machine& pc);
void CopyListUnmark(machine::Machine& pc);
void CopyDrawPath(machine::Machine& pc);
void CopyDrawDrives(machine::Machine& pc);
void CopyToggleDrive(machine::Machine& pc, uint16_t i);
uint16_t CopyDriveHitTest(machine::Machine& pc, int16_t x, int16_t y);
void CopyShowInfo(machine::Machine& pc, uint16_t entry);
uint16_t CopyAreaHitTest(machine::Machine& pc, int16_t x, int16_t y);
void CopyDriveArea(machine::Machine& pc);
void CopyPathArea(machine::Machine& pc);
void CopyListArea(machine::Machine& pc);
void CopyGoArea(machine::Machine& pc);
void CopyExitArea(machine::Machine& pc);
std::string CopyGraphicsText(uint8_t bits);
std::string CopyInputText(uint8_t io);
std::string CopyOutputText(uint8_t io);

}  // namespace menu
