// platform/drives.cpp: setting up drives, disks, labels and faults from options and script lines.
#include "platform/drives.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "platform/bios/bios.h"
#include "platform/pc.h"

namespace platform {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// "A:", "a:" or "A": a drive letter.
bool DriveLetter(const std::string& word, char& letter) {
    if (word.empty() || word.size() > 2 || !std::isalpha(uint8_t(word[0])) || (word.size() == 2 && word[1] != ':')) {
        return false;
    }
    letter = char(std::toupper(uint8_t(word[0])));
    return true;
}

bool SetDiskFault(devices::DiskUnit& u, const FaultSetup& f, std::string& error) {
    devices::DiskFaults& d = u.faults;
    if (f.kind == "notready") d.notReady = true;
    else if (f.kind == "writeprotect") d.writeProtect = true;
    else if (f.kind == "general") d.generalFailure = true;
    else if (f.kind == "full") d.diskFull = true;
    else if (f.kind == "writefault") {
        d.writeFaultAfter = f.amount;
        u.bytesWritten = 0;
    } else if (f.kind == "clear") d = devices::DiskFaults{};
    else {
        error = "a drive's faults are notready, writeprotect, general, full, writefault N and clear";
        return false;
    }
    return true;
}

bool SetPrinterFault(devices::PrinterFaults& p, const std::string& kind, std::string& error) {
    if (kind == "offline") p.offLine = true;
    else if (kind == "paperout") p.paperOut = true;
    else if (kind == "timeout") p.timeOut = true;
    else if (kind == "clear") p = devices::PrinterFaults{};
    else {
        error = "the printer's faults are offline, paperout, timeout and clear";
        return false;
    }
    return true;
}

}  // namespace

bool ParseVolumeLabel(const std::string& text, std::string& label, std::string& error) {
    label = dos::Upper(text);
    std::replace(label.begin(), label.end(), '_', ' ');
    if (!dos::IsValidLabel(label)) {
        error = "a volume label has 1 to 11 letters, digits, blanks (written _) or !#$%&'()-@^`{}~";
        return false;
    }
    return true;
}

bool ParseFloppy(const std::vector<std::string>& words, FloppySetup& out, std::string& error) {
    out = FloppySetup{};
    if (words.size() < 2 || !DriveLetter(words[0], out.letter)) {
        error = "a disk is given as A: FOLDER [label=NAME] [size=360K|720K|1.2M|1.44M] [ro], or A: none";
        return false;
    }
    if (Lower(words[1]) != "none") out.folder = words[1];
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string w = words[i];
        if (Lower(w) == "ro") {
            out.writeProtected = true;
        } else if (Lower(w.substr(0, 6)) == "label=") {
            if (!ParseVolumeLabel(w.substr(6), out.label, error)) return false;
        } else if (Lower(w.substr(0, 5)) == "size=") {
            const auto t = devices::MediaTypeByName(w.substr(5));
            if (!t) {
                error = "a diskette's size is 360K, 720K, 1.2M or 1.44M";
                return false;
            }
            out.type = *t;
            out.typeGiven = true;
        } else {
            error = "unknown disk setting '" + w + "' (label=NAME, size=720K, ro)";
            return false;
        }
    }
    return true;
}

bool ParseFault(const std::vector<std::string>& words, FaultSetup& out, std::string& error) {
    out = FaultSetup{};
    if (words.size() < 2 || words.size() > 3) {
        error = "a fault is given as A: KIND [N] or LPT1 KIND";
        return false;
    }
    out.target = dos::Upper(words[0]);
    out.kind = Lower(words[1]);
    if (out.target == "PRN") out.target = "LPT1";
    char letter = 0;
    if (out.target != "LPT1" && !DriveLetter(out.target, letter)) {
        error = "a fault's target is a drive (A:) or LPT1";
        return false;
    }
    if (letter != 0) out.target = std::string(1, letter) + ":";
    static constexpr std::array<const char*, 6> kDiskKinds = {"notready", "writeprotect", "general", "full", "writefault",
                                                              "clear"};
    static constexpr std::array<const char*, 4> kPrinterKinds = {"offline", "paperout", "timeout", "clear"};
    const auto known = [&](const auto& kinds) {
        return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return out.kind == k; });
    };
    if (letter != 0 ? !known(kDiskKinds) : !known(kPrinterKinds)) {
        error = letter != 0 ? "a drive's faults are notready, writeprotect, general, full, writefault N and clear"
                            : "the printer's faults are offline, paperout, timeout and clear";
        return false;
    }
    if ((out.kind == "writefault") != (words.size() == 3)) {
        error = "writefault takes the number of bytes written before it, and no other fault takes a number";
        return false;
    }
    if (words.size() == 3) {
        const std::string& n = words[2];
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
            error = "'" + n + "' is not a number of bytes";
            return false;
        }
        out.amount = uint32_t(std::stoul(n));
    }
    return true;
}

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
    media.folder = std::filesystem::canonical(setup.folder, ec);
    media.label = setup.label;
    media.type = setup.typeGiven ? setup.type : u->driveType;
    media.writeProtected = setup.writeProtected;
    vpc.dos.fs.InsertMedia(setup.letter, media);
    return true;
}

bool ApplyFault(VirtualPc& vpc, const FaultSetup& setup, std::string& error) {
    if (setup.target == "LPT1") return SetPrinterFault(vpc.printer.faults, setup.kind, error);
    devices::DiskUnit* u = vpc.dos.fs.Unit(setup.target[0] - 'A');
    if (u == nullptr) {
        error = setup.target + " is not a drive of this machine";
        return false;
    }
    return SetDiskFault(*u, setup, error);
}

bool CheckStorage(const StorageConfig& config, const std::vector<char>& fixedLetters, std::string& error) {
    const auto isDrive = [&](char letter) {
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
        if (f.target != "LPT1" && !isDrive(f.target[0])) {
            error = f.target + " is not a drive of this machine";
            return false;
        }
    }
    return true;
}

void SetUpStorage(VirtualPc& vpc, const StorageConfig& config) {
    auto& fs = vpc.dos.fs;
    fs.AddDisketteDrives(config.floppyDrives);
    std::string ignored;
    // With several disks given for a drive, the first is in it; the window's key brings the others.
    std::vector<char> filled;
    for (const FloppySetup& f : config.floppies) {
        if (std::find(filled.begin(), filled.end(), f.letter) != filled.end()) continue;
        filled.push_back(f.letter);
        InsertFloppy(vpc, f, ignored);
    }
    for (auto& u : fs.units.floppies) {
        u.accessTime = machine::PitFromUs(config.floppyAccessUs);
        u.changeLine = false;
    }
    for (auto& u : fs.units.fixed) u.accessTime = machine::PitFromUs(config.fixedAccessUs);
    for (const auto& [letter, label] : config.labels) {
        devices::DiskUnit* u = fs.Unit(letter - 'A');
        if (u != nullptr && u->media) u->media->label = label;
    }
    for (const FaultSetup& f : config.faults) ApplyFault(vpc, f, ignored);
    bios::InstallDiskBios(vpc.pc, fs.units);
    bios::InstallPrinterBios(vpc.pc);
}

}  // namespace platform
