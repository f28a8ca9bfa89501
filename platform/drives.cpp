// platform/drives.cpp: setting up drives, disks, labels and faults from options and script lines.
#include "platform/drives.h"

#include <algorithm>
#include <filesystem>

#include "platform/bios/bios.h"
#include "platform/pc.h"

namespace platform {

namespace {

// Faults add up: each disk kind sets its own field and leaves the others, so NotReady followed by
// WriteProtect leaves both on. Clear takes the default branch, which resets them all; ApplyFault
// turns printer kinds away before they get here.
void SetDiskFault(devices::DiskUnit& u, const FaultSetup& f) {
    devices::DiskFaults& d = u.faults;
    switch (f.kind) {
    case FaultKind::NotReady: d.notReady = true; break;
    case FaultKind::WriteProtect: d.writeProtect = true; break;
    case FaultKind::GeneralFailure: d.generalFailure = true; break;
    case FaultKind::DiskFull: d.diskFull = true; break;
    case FaultKind::WriteFault:
        d.writeFaultAfter = f.amount;
        // The count restarts with the fault, so an amount of 1000 is measured from now, whatever
        // the unit wrote earlier.
        u.bytesWritten = 0;
        break;
    default: d = devices::DiskFaults{}; break;
    }
}

// A delayed fault hands over only the new kind with its byte count. An immediate one is merged
// with the faults already on: OffLine after PaperOut leaves both set.
void SetPrinterFault(devices::ParallelPrinter& printer, FaultKind kind, uint32_t afterBytes) {
    devices::PrinterFaults f;
    f.offLine = kind == FaultKind::OffLine;
    f.paperOut = kind == FaultKind::PaperOut;
    f.timeOut = kind == FaultKind::TimeOut;
    if (kind == FaultKind::Clear) printer.ClearFaults();
    else if (afterBytes > 0) printer.FaultAfter(afterBytes, f);
    else printer.faults = {printer.faults.offLine || f.offLine, printer.faults.paperOut || f.paperOut,
                           printer.faults.timeOut || f.timeOut};
}

// The printer's target value is 0, which cannot be shown as a letter.
std::string TargetName(char drive) { return drive == kPrinterTarget ? "LPT1" : std::string(1, drive) + ":"; }

}  // namespace

// Every check comes before InsertMedia, so a refused setup leaves the drive as it was.
bool InsertFloppy(VirtualPc& vpc, const FloppySetup& setup, std::string& error) {
    const int index = setup.letter - 'A';
    const devices::DiskUnit* u = vpc.dos.fs.Unit(index);
    if (u == nullptr || u->fixed) {
        error = std::string(1, setup.letter) + ": is not a diskette drive";
        return false;
    }
    if (setup.folder.empty()) {
        vpc.dos.fs.InsertMedia(setup.letter, std::nullopt);
        return true;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(setup.folder, ec)) {
        error = "the disk folder " + setup.folder + " does not exist";
        return false;
    }
    devices::DiskMedia media;
    // Storage::FileAccess compares media folders to tell disks apart, so different spellings of
    // one folder have to come out as one path.
    media.folder = std::filesystem::canonical(setup.folder, ec);
    media.label = setup.label;
    media.type = setup.typeGiven ? setup.type : u->driveType;
    media.writeProtected = setup.writeProtected;
    vpc.dos.fs.InsertMedia(setup.letter, media);
    return true;
}

bool ApplyFault(VirtualPc& vpc, const FaultSetup& setup, std::string& error) {
    const bool printer = setup.drive == kPrinterTarget;
    // Clear suits either target; any other kind must match it, so PaperOut on A: and NotReady on
    // the printer are both refused.
    if (setup.kind != FaultKind::Clear && IsPrinterFault(setup.kind) != printer) {
        error = printer ? "the printer has no such fault" : TargetName(setup.drive) + " has no such fault";
        return false;
    }
    // The printer has to leave here: its target value of 0 would give a negative unit index below.
    if (printer) {
        SetPrinterFault(vpc.printer, setup.kind, setup.amount);
        return true;
    }
    devices::DiskUnit* u = vpc.dos.fs.Unit(setup.drive - 'A');
    if (u == nullptr) {
        error = TargetName(setup.drive) + " is not a drive of this machine";
        return false;
    }
    SetDiskFault(*u, setup);
    return true;
}

// Works from the configuration alone, before any drive needs to exist, and stops at the first
// error.
bool CheckStorage(const StorageConfig& config, const std::vector<char>& fixedLetters, std::string& error) {
    const auto isDrive = [&](char letter) {
        // One diskette drive is enough for both letters, since A: and B: can share it.
        if (letter == 'A' || letter == 'B') return !config.floppyDrives.empty();
        return std::find(fixedLetters.begin(), fixedLetters.end(), letter) != fixedLetters.end();
    };
    for (const FloppySetup& f : config.floppies) {
        std::error_code ec;
        if ((f.letter != 'A' && f.letter != 'B') || config.floppyDrives.empty()) {
            error = std::string(1, f.letter) + ": is not a diskette drive";
            return false;
        }
        if (!f.folder.empty() && !std::filesystem::is_directory(f.folder, ec)) {
            error = "the disk folder " + f.folder + " does not exist";
            return false;
        }
    }
    for (const auto& [letter, label] : config.labels) {
        if (!isDrive(letter)) {
            error = std::string(1, letter) + ": is not a drive of this machine";
            return false;
        }
    }
    for (const FaultSetup& f : config.faults) {
        if (f.drive != kPrinterTarget && !isDrive(f.drive)) {
            error = TargetName(f.drive) + " is not a drive of this machine";
            return false;
        }
    }
    return true;
}

// Drives come first, then disks, then labels, because a label is stored on the disk in the drive.
// A refused disk or fault is skipped and setup goes on.
void SetUpStorage(VirtualPc& vpc, const StorageConfig& config) {
    auto& fs = vpc.dos.fs;
    fs.AddDisketteDrives(config.floppyDrives);
    std::string ignored;
    // With several disks given for a drive, the first is in it; the window's key brings the others.
    std::vector<char> filled;
    for (const FloppySetup& f : config.floppies) {
        if (std::find(filled.begin(), filled.end(), f.letter) != filled.end()) continue;
        // The letter is taken even if the insert fails or the folder is empty, so a later entry
        // never replaces the first.
        filled.push_back(f.letter);
        InsertFloppy(vpc, f, ignored);
    }
    for (auto& u : fs.units.floppies) {
        u.accessTime = machine::PitFromUs(config.floppyAccessUs);
        // Cleared after the inserts, so the disks present at power-on do not count as changed.
        u.changeLine = false;
    }
    for (auto& u : fs.units.fixed) u.accessTime = machine::PitFromUs(config.fixedAccessUs);
    for (const auto& [letter, label] : config.labels) {
        devices::DiskUnit* u = fs.Unit(letter - 'A');
        // Replaces a label given with the disk; an empty drive has nowhere to keep one.
        if (u != nullptr && u->media) u->media->label = label;
    }
    // List order matters: a Clear removes only the faults entered before it.
    for (const FaultSetup& f : config.faults) ApplyFault(vpc, f, ignored);
    bios::InstallDiskBios(vpc.pc, fs.units);
    bios::InstallPrinterBios(vpc.pc);
}

}  // namespace platform
