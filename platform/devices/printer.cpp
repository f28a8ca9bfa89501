// platform/devices/printer.cpp: the printer port: data latch, status lines and the strobe.
#include "platform/devices/printer.h"

namespace devices {

namespace {
constexpr uint8_t kStatusUnused = 0x07;   // the low three status bits are not wired and read as 1
}

ParallelPrinter::ParallelPrinter(machine::Machine& pc, uint16_t base) : base_(base) {
    pc.MapPorts(base, uint16_t(base + 2), this);
}

uint8_t ParallelPrinter::Status() const {
    if (faults.offLine) return kLptNotAck | kStatusUnused;
    if (faults.paperOut) return kLptNotAck | kLptPaperEnd | kLptSelect | kStatusUnused;
    if (faults.timeOut) return kLptNotAck | kLptSelect | kLptNotError | kStatusUnused;
    return kLptNotBusy | kLptNotAck | kLptSelect | kLptNotError | kStatusUnused;
}

bool ParallelPrinter::Takes() const { return (Status() & kLptNotBusy) != 0 && (Status() & kLptSelect) != 0; }

uint8_t ParallelPrinter::PortRead(uint16_t port) {
    if (port == base_) return data_;
    if (port == base_ + 1) return Status();
    return uint8_t(control_ | 0xE0);
}

void ParallelPrinter::FaultAfter(uint32_t bytes, const PrinterFaults& coming) {
    untilFault_ = bytes + 1;
    coming_ = coming;
}

void ParallelPrinter::ClearFaults() {
    faults = PrinterFaults{};
    untilFault_ = 0;
}

void ParallelPrinter::PortWrite(uint16_t port, uint8_t value) {
    if (port == base_) {
        data_ = value;
        return;
    }
    if (port != base_ + 2) return;
    // The printer latches the data lines when the strobe is raised.
    const bool strobe = (value & kLptStrobe) != 0 && (control_ & kLptStrobe) == 0;
    control_ = value;
    if (!strobe) return;
    // The fault comes with the byte after the last one the printer takes, so that byte's own
    // status is still good.
    if (untilFault_ == 1) {
        untilFault_ = 0;
        faults.offLine = faults.offLine || coming_.offLine;
        faults.paperOut = faults.paperOut || coming_.paperOut;
        faults.timeOut = faults.timeOut || coming_.timeOut;
    }
    if (!Takes()) return;
    if (untilFault_ > 1) --untilFault_;
    printed_.push_back(data_);
    if (onByte) onByte(data_);
}

}  // namespace devices
