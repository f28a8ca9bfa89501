// platform/pc.h: the assembled virtual PC: the core and every device and service, wired together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/adapter.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/devices/pit.h"
#include "platform/devices/printer.h"
#include "platform/devices/video.h"
#include "platform/dos/dos.h"
#include "platform/drives.h"
#include "platform/machine/machine.h"
#include "platform/mouse/mouse.h"

namespace platform {

// How the machine is configured (from the larkspire options).
struct PcConfig {
    // Seconds since midnight and the date the clock starts at.
    uint32_t bootSeconds = 9 * 3600;
    uint16_t year = 1993;
    uint8_t month = 5, day = 7;
    // The folder that is drive C:, and further drives ('D' -> folder).
    std::string issueDir = ".";
    std::vector<std::pair<char, std::string>> drives;
    // The display adapter fitted (--adapter), and whether a mouse driver is loaded (--no-mouse).
    devices::Adapter adapter = devices::Adapter::Vga;
    bool mouse = true;
    // The diskette drives and their disks, drive labels, faults and disk access times.
    StorageConfig storage;
};

class VirtualPc {
public:
    VirtualPc(const PcConfig& config, const machine::ProgramTable& programs);
    ~VirtualPc();
    VirtualPc(const VirtualPc&) = delete;
    VirtualPc& operator=(const VirtualPc&) = delete;

    const PcConfig config;
    machine::Machine pc;
    devices::Pit pit;
    devices::KeyboardController keyboard;
    devices::Video video;
    mouse::MouseDriver mouse;
    dos::Dos dos;
    devices::ParallelPrinter printer;
};

}  // namespace platform
