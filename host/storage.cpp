// host/storage.cpp: diskette, label, fault and disk-time options, the media and fault script
// lines, and the printer's capture file.
#include "host/storage.h"

#include <cctype>
#include <sstream>

#include "host/drive_words.h"
#include "host/headless.h"

namespace host {

namespace {

constexpr int kStatusBadScript = 2;

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

bool ParseMilliseconds(const std::string& text, uint32_t& us) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    us = uint32_t(std::stoul(text)) * 1000;
    return true;
}

// "--floppy A=DIR,label=NAME,size=720K,ro"
bool FloppyOption(const std::string& value, platform::StorageConfig& storage, std::string& error) {
    const size_t eq = value.find('=');
    if (eq == std::string::npos) {
        error = "--floppy takes A=FOLDER[,label=NAME][,size=720K][,ro]";
        return false;
    }
    std::vector<std::string> words = {value.substr(0, eq)};
    for (const auto& w : Split(value.substr(eq + 1), ',')) words.push_back(w);
    platform::FloppySetup f;
    if (!ParseFloppy(words, f, error)) return false;
    storage.floppies.push_back(f);
    return true;
}

// "--fault A:notready", "--fault A:writefault=512", "--fault LPT1:paperout", "--fault LPT1:paperout=300"
bool FaultOption(const std::string& value, platform::StorageConfig& storage, std::string& error) {
    const size_t colon = value.find(':');
    if (colon == std::string::npos) {
        error = "--fault takes A:KIND, A:writefault=BYTES or LPT1:KIND[=BYTES]";
        return false;
    }
    const std::string target = value.substr(0, colon);
    std::vector<std::string> words = {target.size() == 1 ? target + ":" : target};
    for (const auto& w : Split(value.substr(colon + 1), '=')) words.push_back(w);
    platform::FaultSetup f;
    if (!ParseFault(words, f, error)) return false;
    storage.faults.push_back(f);
    return true;
}

bool LabelOption(const std::string& value, platform::StorageConfig& storage, std::string& error) {
    if (value.size() < 3 || value[1] != '=' || !std::isalpha(uint8_t(value[0]))) {
        error = "--label takes LETTER=NAME, as in --label C=ISSUE_4";
        return false;
    }
    std::string label;
    if (!ParseVolumeLabel(value.substr(2), label, error)) return false;
    storage.labels.emplace_back(char(std::toupper(uint8_t(value[0]))), label);
    return true;
}

bool FloppiesOption(const std::string& value, platform::StorageConfig& storage, std::string& error) {
    storage.floppyDrives.clear();
    if (value == "0") return true;
    for (const auto& p : Split(value, ',')) {
        const auto t = devices::MediaTypeByName(p);
        if (!t || storage.floppyDrives.size() == 2) {
            error = "--floppies takes 0, or one or two drive sizes, as in --floppies 1.44M,1.2M";
            return false;
        }
        storage.floppyDrives.push_back(*t);
    }
    return true;
}

bool DiskTimeOption(const std::string& value, platform::StorageConfig& storage, std::string& error) {
    const auto parts = Split(value, ',');
    if (parts.empty() || parts.size() > 2 || !ParseMilliseconds(parts[0], storage.floppyAccessUs) ||
        (parts.size() == 2 && !ParseMilliseconds(parts[1], storage.fixedAccessUs))) {
        error = "--disk-time takes the milliseconds of a diskette access and, after a comma, of a fixed disk's";
        return false;
    }
    return true;
}

[[noreturn]] void ScriptFails(const ScriptEvent& e, const std::string& why) {
    throw machine::RunStop{kStatusBadScript, "script line " + std::to_string(e.line) + ": " + why};
}

}  // namespace

bool IsStorageOption(const std::string& option) {
    return option == "--floppies" || option == "--floppy" || option == "--label" || option == "--fault" ||
           option == "--disk-time";
}

bool ParseStorageOption(const std::string& option, const std::string& value, platform::StorageConfig& storage,
                        std::string& error) {
    if (option == "--floppy") return FloppyOption(value, storage, error);
    if (option == "--fault") return FaultOption(value, storage, error);
    if (option == "--label") return LabelOption(value, storage, error);
    if (option == "--floppies") return FloppiesOption(value, storage, error);
    return DiskTimeOption(value, storage, error);
}

std::string StorageUsage() {
    return "  --floppies SIZES     the diskette drives: 0, or one or two of 360K, 720K, 1.2M, 1.44M\n"
           "                       (default 1.44M,1.2M; with one drive, B: is its phantom)\n"
           "  --floppy A=DIR[,label=NAME][,size=720K][,ro]\n"
           "                       put a disk (a folder) in a diskette drive; ro sets the write-protect tab;\n"
           "                       more disks for the same drive wait for the window's swap key\n"
           "  --label X=NAME       the volume label of drive X (blanks written as _)\n"
           "  --fault X:KIND       a fault on a drive: notready, writeprotect, general, full, writefault=BYTES;\n"
           "                       on LPT1: offline, paperout, timeout, or KIND=BYTES for one that comes\n"
           "                       once the printer has taken that many bytes\n"
           "  --disk-time MS[,MS]  the virtual time of a diskette access (default 60) and of a fixed disk's (0)\n"
           "  --printer FILE       keep every byte sent to LPT1 in FILE\n";
}

void AddStorageVerbs(VerbTable& verbs, platform::VirtualPc& vpc) {
    verbs["media"] = ScriptVerb{2, 5, "media A: DIR|none [label=NAME] [size=720K] [ro]   put a disk in a drive, or take it out",
                                [&vpc](const ScriptEvent& e) {
                                    std::vector<std::string> words = e.args;
                                    platform::FloppySetup f;
                                    std::string error;
                                    if (!ParseFloppy(words, f, error) || !platform::InsertFloppy(vpc, f, error)) {
                                        ScriptFails(e, error);
                                    }
                                }};
    verbs["fault"] = ScriptVerb{2, 3, "fault A:|LPT1 KIND [BYTES]   set a fault (notready, writeprotect, general, full, "
                                      "writefault BYTES; offline, paperout, timeout, after BYTES more bytes when given) "
                                      "or clear them",
                                [&vpc](const ScriptEvent& e) {
                                    platform::FaultSetup f;
                                    std::string error;
                                    if (!ParseFault(e.args, f, error) || !platform::ApplyFault(vpc, f, error)) {
                                        ScriptFails(e, error);
                                    }
                                }};
}

PrinterCapture::PrinterCapture(devices::ParallelPrinter& printer, const std::string& path)
    : printer_(printer), path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) return;
    printer_.onByte = [this](uint8_t b) {
        out_.put(char(b));
        out_.flush();
    };
}

PrinterCapture::~PrinterCapture() { printer_.onByte = nullptr; }

std::string WindowPrinterFile() { return "larkspire-lpt1.prn"; }

}  // namespace host
