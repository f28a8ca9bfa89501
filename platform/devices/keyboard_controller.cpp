// platform/devices/keyboard_controller.cpp: port 60h, status port 64h and IRQ1.
#include "platform/devices/keyboard_controller.h"

namespace devices {

KeyboardController::KeyboardController(machine::Machine& pc) : pc_(pc) {
    pc.MapPorts(0x60, 0x60, this);
    pc.MapPorts(0x64, 0x64, this);
    pc.AddTimedDevice(this);
}

bool KeyboardController::CanLoad() const {
    return !queue_.empty() && !pc_.pic.InService(1) && !pc_.pic.Pending(1);
}

uint64_t KeyboardController::NextEvent() const { return CanLoad() ? pc_.Now() : UINT64_MAX; }

void KeyboardController::Service(uint64_t) {
    if (!CanLoad()) return;
    data_ = queue_.front();
    queue_.pop_front();
    full_ = true;
    pc_.RaiseIrq(1);
}

uint8_t KeyboardController::PortRead(uint16_t port) {
    if (port == 0x64) return uint8_t((full_ ? 0x01 : 0x00) | 0x14);  // output full, system flag, unlocked
    full_ = false;
    return data_;
}

void KeyboardController::PortWrite(uint16_t, uint8_t) {
    // Commands to the keyboard (LEDs, typematic rate) need no answer here.
}

}  // namespace devices
