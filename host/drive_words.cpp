// host/drive_words.cpp: disk, fault and label words.
#include "host/drive_words.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/dos/names.h"

namespace host {

namespace {

using platform::FaultKind;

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

struct FaultWord {
    const char* word;
    FaultKind kind;
};
constexpr std::array<FaultWord, 6> kDiskFaults = {{{"notready", FaultKind::NotReady},
                                                   {"writeprotect", FaultKind::WriteProtect},
                                                   {"general", FaultKind::GeneralFailure},
                                                   {"full", FaultKind::DiskFull},
                                                   {"writefault", FaultKind::WriteFault},
                                                   {"clear", FaultKind::Clear}}};
constexpr std::array<FaultWord, 4> kPrinterFaults = {{{"offline", FaultKind::OffLine},
                                                      {"paperout", FaultKind::PaperOut},
                                                      {"timeout", FaultKind::TimeOut},
                                                      {"clear", FaultKind::Clear}}};

template <size_t N>
bool FindFault(const std::array<FaultWord, N>& words, const std::string& word, FaultKind& kind) {
    for (const FaultWord& w : words) {
        if (word == w.word) {
            kind = w.kind;
            return true;
        }
    }
    return false;
}

bool ParseBytes(const std::string& n, uint32_t& amount, std::string& error) {
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
        error = "'" + n + "' is not a number of bytes";
        return false;
    }
    amount = uint32_t(std::stoul(n));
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

bool ParseFloppy(const std::vector<std::string>& words, platform::FloppySetup& out, std::string& error) {
    out = platform::FloppySetup{};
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

bool ParseFault(const std::vector<std::string>& words, platform::FaultSetup& out, std::string& error) {
    out = platform::FaultSetup{};
    if (words.size() < 2 || words.size() > 3) {
        error = "a fault is given as A: KIND [N] or LPT1 KIND [N]";
        return false;
    }
    const std::string target = dos::Upper(words[0]);
    const std::string kind = Lower(words[1]);
    const bool printer = target == "LPT1" || target == "PRN";
    if (!printer && !DriveLetter(target, out.drive)) {
        error = "a fault's target is a drive (A:) or LPT1";
        return false;
    }
    if (printer ? !FindFault(kPrinterFaults, kind, out.kind) : !FindFault(kDiskFaults, kind, out.kind)) {
        error = printer ? "the printer's faults are offline, paperout, timeout and clear"
                        : "a drive's faults are notready, writeprotect, general, full, writefault N and clear";
        return false;
    }
    if (out.kind == FaultKind::WriteFault && words.size() != 3) {
        error = "writefault takes the number of bytes written before it";
        return false;
    }
    if (words.size() == 3 && !printer && out.kind != FaultKind::WriteFault) {
        error = "of a drive's faults only writefault takes a number";
        return false;
    }
    if (words.size() == 3 && printer && out.kind == FaultKind::Clear) {
        error = "clear takes no number";
        return false;
    }
    return words.size() < 3 || ParseBytes(words[2], out.amount, error);
}

}  // namespace host
