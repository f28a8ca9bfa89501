// platform/machine/machine.cpp: the virtual PC's core.
#include "platform/machine/machine.h"

#include <algorithm>
#include <cstdio>

namespace machine {

namespace {
constexpr uint8_t kIret = 0xCF;
constexpr uint8_t kStubByte = 0xFB;   // STI: what a service stub starts with; never CFh
constexpr uint16_t kLastServiceOff = 0xFE00;
constexpr uint16_t kHandlerSlots = 256;

std::string Hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(v));
    return buf;
}

// Restores the current program however the call it guards ends.
class CurrentGuard {
public:
    CurrentGuard(ProgramInstance*& slot, ProgramInstance* p) : slot_(slot), saved_(slot) { slot_ = p; }
    ~CurrentGuard() { slot_ = saved_; }
    CurrentGuard(const CurrentGuard&) = delete;
    CurrentGuard& operator=(const CurrentGuard&) = delete;

private:
    ProgramInstance*& slot_;
    ProgramInstance* saved_;
};

class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag), saved_(flag) {}
    ~FlagGuard() { flag_ = saved_; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
    bool saved_;
};
}  // namespace

// ---- the interrupt controller ----

int Pic::Deliverable() const {
    for (int i = 0; i < 8; ++i) {
        if ((isr_ >> i) & 1) return -1;  // fully nested: an IRQ in service holds back the lower ones
        if (((irr_ & ~imr_) >> i) & 1) return i;
    }
    return -1;
}

void Pic::Acknowledge(int irq) {
    irr_ &= uint8_t(~(1u << irq));
    isr_ |= uint8_t(1u << irq);
}

uint8_t Pic::PortRead(uint16_t port) {
    if ((port & 1) != 0) return imr_;
    return readIsr_ ? isr_ : irr_;
}

void Pic::PortWrite(uint16_t port, uint8_t value) {
    if ((port & 1) != 0) {
        imr_ = value;
        return;
    }
    if (value == 0x20) {  // non-specific EOI: the highest-priority IRQ in service ends
        for (int i = 0; i < 8; ++i) {
            if ((isr_ >> i) & 1) {
                isr_ &= uint8_t(~(1u << i));
                break;
            }
        }
    } else if ((value & 0xF8) == 0x60) {  // specific EOI
        isr_ &= uint8_t(~(1u << (value & 7)));
    } else if (value == 0x0A || value == 0x0B) {  // OCW3: which register port 20h reads
        readIsr_ = value == 0x0B;
    }
}

// ---- the machine ----

Machine::Machine() : ports_(0x10000) {
    mem.SetByte(iretStub_.seg, iretStub_.off, kIret);
    for (int n = 0; n < 256; ++n) SetVector(uint8_t(n), iretStub_);
    // The user vectors start out empty, as a BIOS leaves them.
    for (int n = 0x60; n <= 0x67; ++n) SetVector(uint8_t(n), FarPtr{});
    MapPorts(0x20, 0x21, &pic);
}

Machine::~Machine() = default;

FarPtr Machine::AddPlatformService(std::string name, Service fn) {
    if (nextServiceOff_ >= kLastServiceOff) throw MachineFault{"out of BIOS stub space"};
    const FarPtr at{nextServiceOff_, kBiosSeg};
    nextServiceOff_ = uint16_t(nextServiceOff_ + 4);
    mem.SetByte(at.seg, at.off, kStubByte);
    callbacks_[at.Linear()] = std::make_shared<const Callback>(Callback{std::move(name), std::move(fn), nullptr});
    return at;
}

FarPtr Machine::AddProgramHandler(Service fn) {
    if (current_ == nullptr) throw MachineFault{"a handler installed with no program running"};
    if (current_->nextHandlerSlot >= kHandlerSlots) throw MachineFault{"a program installed too many handlers"};
    const FarPtr at{current_->nextHandlerSlot++, current_->CodeSeg()};
    mem.SetByte(at.seg, at.off, kStubByte);
    callbacks_[at.Linear()] = std::make_shared<const Callback>(Callback{current_->Info().name, std::move(fn), current_});
    return at;
}

void Machine::Invoke(uint32_t linear, uint8_t vector, Regs& r) {
    const auto it = callbacks_.find(linear);
    if (it == callbacks_.end()) {
        if (linear < kMemorySize && mem.Read8(linear) == kIret) return;
        throw MachineFault{"int " + Hex(vector, 2) + "h leads to " + Hex(linear >> 4, 4) + ":" + Hex(linear & 15, 4) +
                           ", where nothing is installed"};
    }
    // Hold a reference: the handler may install or remove others while it runs.
    const std::shared_ptr<const Callback> held = it->second;
    const Callback& cb = *held;
    FlagGuard keepFlag(interruptsOn_);
    interruptsOn_ = false;
    if (cb.owner != nullptr && cb.owner != current_) {
        CurrentGuard guard(current_, cb.owner);
        cb.fn(r);
    } else {
        cb.fn(r);
    }
}

void Machine::Intr(uint8_t n, Regs& r) {
    SafePoint();
    const FarPtr v = GetVector(n);
    if (v.IsNil()) throw MachineFault{"int " + Hex(n, 2) + "h called through a nil vector"};
    Invoke(v.Linear(), n, r);
}

void Machine::CallInterruptHandler(FarPtr target, Regs& r) {
    if (target.IsNil()) throw MachineFault{"call to a nil interrupt handler"};
    Invoke(target.Linear(), 0xFF, r);
}

void Machine::DeliverHardware() {
    while (interruptsOn_) {
        const int irq = pic.Deliverable();
        if (irq < 0) return;
        pic.Acknowledge(irq);
        Regs r;
        const FarPtr v = GetVector(uint8_t(8 + irq));
        Invoke(v.Linear(), uint8_t(8 + irq), r);
    }
}

void Machine::SafePoint() {
    // A device may have more to hand over once an interrupt ends (the keyboard's next byte).
    for (int round = 0; round < 64; ++round) {
        bool serviced = false;
        for (TimedDevice* d : timed_) {
            if (d->NextEvent() <= now_) {
                d->Service(now_);
                serviced = true;
            }
        }
        if (!serviced || !interruptsOn_ || pic.Deliverable() < 0) {
            DeliverHardware();
            return;
        }
        DeliverHardware();
    }
}

// ---- ports ----

void Machine::MapPorts(uint16_t first, uint16_t last, PortDevice* device) {
    for (uint32_t p = first; p <= last; ++p) ports_[p] = device;
}

uint8_t Machine::In8(uint16_t port) {
    ++now_;  // an I/O cycle takes about a microsecond
    SafePoint();
    PortDevice* d = ports_[port];
    return d != nullptr ? d->PortRead(port) : 0xFF;
}

void Machine::Out8(uint16_t port, uint8_t value) {
    PortDevice* d = ports_[port];
    if (d != nullptr) d->PortWrite(port, value);
}

void Machine::Out16(uint16_t port, uint16_t value) {
    Out8(port, uint8_t(value));
    Out8(uint16_t(port + 1), uint8_t(value >> 8));
}

// ---- time ----

void Machine::Elapse(uint64_t dt) {
    const uint64_t target = now_ + dt;
    for (;;) {
        uint64_t next = target;
        for (const TimedDevice* d : timed_) next = std::min(next, d->NextEvent());
        if (host_ != nullptr) next = std::min(next, host_->NextDue(now_));
        if (next > now_) now_ = next;
        if (host_ != nullptr) host_->Sync(*this);
        SafePoint();
        if (now_ >= target) return;
    }
}

void Machine::Delay(uint64_t nanoseconds) {
    const uint64_t total = delayRemainderNs_ + nanoseconds * kPitHz;
    delayRemainderNs_ = total % 1000000000ull;
    Elapse(total / 1000000000ull);
}

void Machine::Idle() { Elapse(idleQuantum); }

// A program blocked for input until a host event wakes it sees nothing but the timer's ticks in
// between. When only the platform answers them, all the ticks before that event pass at once and
// the program wakes at the last of them, as it would have stepping through each; a program that
// polls, or hooks the tick, still steps through every one.
bool Machine::PassQuietTicks() {
    if (ticks_ == nullptr || !quietTicks_ || host_ == nullptr || !interruptsOn_ || !pic.Clear(0)) return false;
    uint64_t other = host_->NextDue(now_);
    for (const TimedDevice* d : timed_) {
        if (d != ticks_) other = std::min(other, d->NextEvent());
    }
    const uint64_t first = ticks_->NextEvent(), period = ticks_->TickPeriod();
    // A timer faster than a program's own wait loop would tick inside the loop, not here.
    if (other == UINT64_MAX || first <= now_ || first >= other || period <= 4 * idleQuantum) return false;
    const uint64_t count = (other - 1 - first) / period + 1;   // the ticks before `other`
    if (count < 2 || !quietTicks_(count)) return false;
    ticks_->PassTicks(count);
    now_ = first + (count - 1) * period;
    host_->Sync(*this);
    return true;
}

void Machine::WaitForEvent() {
    if (PassQuietTicks()) return;
    uint64_t next = UINT64_MAX;
    for (const TimedDevice* d : timed_) next = std::min(next, d->NextEvent());
    if (host_ != nullptr) next = std::min(next, host_->NextDue(now_));
    if (next == UINT64_MAX || next <= now_) {
        Elapse(next == UINT64_MAX ? kTicksPerIrq0 : 1);
    } else {
        Elapse(next - now_);
    }
}

uint32_t Machine::TickCount() {
    Idle();
    return mem.Dword(kDataSeg, 0x006C);
}

void Machine::InputWait(WaitKind kind) {
    if (host_ != nullptr) host_->InputWait(*this, kind);
}

// ---- programs ----

ProgramInstance* Machine::CreateProgram(const ProgramInfo& info, uint16_t psp) {
    programs_.push_back(std::make_unique<ProgramInstance>(info, psp));
    return programs_.back().get();
}

ProgramExit Machine::RunProgram(ProgramInstance* p) {
    CurrentGuard guard(current_, p);
    try {
        const ProgramInfo& info = p->Info();
        const int code = info.startup != nullptr ? info.startup(*this, info.main) : info.main(*this);
        return ProgramExit{uint8_t(code), ExitKind::Normal, 0};
    } catch (const ProgramExit& e) {
        return e;
    }
}

void Machine::ReleaseProgram(ProgramInstance* p) {
    std::erase_if(callbacks_, [p](const auto& kv) { return kv.second->owner == p; });
    if (current_ == p) current_ = nullptr;
    std::erase_if(programs_, [p](const auto& up) { return up.get() == p; });
}

void Machine::WithProgram(ProgramInstance* p, const std::function<void()>& fn) {
    CurrentGuard guard(current_, p);
    fn();
}

}  // namespace machine
