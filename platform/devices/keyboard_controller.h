// platform/devices/keyboard_controller.h: the keyboard controller's data port 60h and IRQ1.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/machine/machine.h"

namespace devices {

// Scan codes (set 1) queue here as the keyboard sends them; the controller hands one byte at a
// time to port 60h and raises IRQ1, the next only after the previous interrupt has ended.
class KeyboardController : public machine::PortDevice, public machine::TimedDevice {
public:
    explicit KeyboardController(machine::Machine& pc);

    void Send(uint8_t scan) { queue_.push_back(scan); }
    bool Busy() const { return !queue_.empty(); }
    uint8_t PortRead(uint16_t port) override;
    void PortWrite(uint16_t port, uint8_t value) override;
    uint64_t NextEvent() const override;
    void Service(uint64_t now) override;

private:
    bool CanLoad() const;
    machine::Machine& pc_;
    std::deque<uint8_t> queue_;
    uint8_t data_ = 0;
    bool full_ = false;
};

}  // namespace devices
