// platform/devices/printer.h: the parallel port LPT1 (378h-37Ah) with a printer on it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine/machine.h"

namespace devices {

// Bits of the status port (base + 1), as the printer drives its lines.
constexpr uint8_t kLptNotBusy = 0x80, kLptNotAck = 0x40, kLptPaperEnd = 0x20, kLptSelect = 0x10,
                  kLptNotError = 0x08;
// Bits of the control port (base + 2).
constexpr uint8_t kLptStrobe = 0x01, kLptAutoFeed = 0x02, kLptNotInit = 0x04, kLptSelectIn = 0x08;

// Faults set by a script line or an option; they stay until cleared.
struct PrinterFaults {
    bool offLine = false;
    bool paperOut = false;
    bool timeOut = false;    // the printer stays busy and never takes the byte
};

class ParallelPrinter : public machine::PortDevice {
public:
    explicit ParallelPrinter(machine::Machine& pc, uint16_t base = 0x378);

    uint8_t PortRead(uint16_t port) override;
    void PortWrite(uint16_t port, uint8_t value) override;

    // The status port as the printer's lines set it now.
    uint8_t Status() const;
    PrinterFaults faults;
    // A fault that comes once the printer has taken `bytes` more bytes, as paper runs out in the
    // middle of a job; the faults set now are left as they are.
    void FaultAfter(uint32_t bytes, const PrinterFaults& coming);
    void ClearFaults();
    // Every byte the printer took, in order.
    const std::vector<uint8_t>& Printed() const { return printed_; }
    // Told of each byte as the printer takes it (the front end's capture file).
    std::function<void(uint8_t)> onByte;

private:
    bool Takes() const;

    uint16_t base_;
    uint8_t data_ = 0;
    uint8_t control_ = kLptNotInit | kLptSelectIn;
    std::vector<uint8_t> printed_;
    uint32_t untilFault_ = 0;      // 1 + the bytes still taken before `coming_` (0: none coming)
    PrinterFaults coming_;
};

}  // namespace devices
