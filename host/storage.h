// host/storage.h: the drives and the printer on the command line and in the script: diskettes,
// labels, faults, disk times, and the printer's capture file.
#pragma once

#include <fstream>
#include <string>

#include "host/script.h"
#include "platform/pc.h"

namespace host {

// Is this one of --floppies, --floppy, --label, --fault, --disk-time (each takes a value)?
bool IsStorageOption(const std::string& option);
bool ParseStorageOption(const std::string& option, const std::string& value, platform::StorageConfig& storage,
                        std::string& error);
std::string StorageUsage();

// The script's "media" and "fault" lines.
void AddStorageVerbs(VerbTable& verbs, platform::VirtualPc& vpc);

// Every byte the printer takes goes to the file as it is sent.
class PrinterCapture {
public:
    PrinterCapture(devices::ParallelPrinter& printer, const std::string& path);
    ~PrinterCapture();
    PrinterCapture(const PrinterCapture&) = delete;
    PrinterCapture& operator=(const PrinterCapture&) = delete;
    bool Open() const { return bool(out_); }
    const std::string& Path() const { return path_; }

private:
    devices::ParallelPrinter& printer_;
    std::string path_;
    std::ofstream out_;
};

// Where the window keeps the printer's output when no --printer is given.
std::string WindowPrinterFile();

}  // namespace host
