// platform/machine/machine.h: the virtual PC's core: memory, interrupts, ports, time, programs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/machine/memory.h"
#include "platform/machine/program.h"
#include "platform/machine/regs.h"
#include "platform/machine/zeroed_array.h"

namespace machine {

// A fault of the virtual PC itself (a vector that leads nowhere, a bad address): the run ends
// with this message instead of crashing the host.
struct MachineFault {
    std::string what;
};

// Thrown by the front end to end the run (script spent, window closed).
struct RunStop {
    int status = 0;
    std::string message;
};

constexpr uint64_t kPitHz = 1193182;           // the PIT's input clock
constexpr uint64_t kTicksPerIrq0 = 65536;      // divisor 0: 18.2065 Hz
constexpr uint64_t PitFromMs(uint64_t ms) { return ms * kPitHz / 1000; }
constexpr uint64_t PitFromUs(uint64_t us) { return us * kPitHz / 1000000; }

// A device on the I/O bus.
class PortDevice {
public:
    virtual ~PortDevice() = default;
    virtual uint8_t PortRead(uint16_t port) = 0;
    virtual void PortWrite(uint16_t port, uint8_t value) = 0;
};

// A device that acts at points of virtual time (the PIT) or at every safe point (the keyboard
// controller handing its next byte over).
class TimedDevice {
public:
    virtual ~TimedDevice() = default;
    // The next virtual time at which the device has work, or UINT64_MAX.
    virtual uint64_t NextEvent() const = 0;
    // Called at safe points with the current time; the device raises its IRQs here.
    virtual void Service(uint64_t now) = 0;
};

// The timer: a device whose events are one interrupt every period. While a program is blocked
// and only the platform's own handlers answer that interrupt, whole periods can pass at once.
class TickSource : public TimedDevice {
public:
    virtual uint64_t TickPeriod() const = 0;
    // Moves the schedule on by `ticks` periods, as if each had been raised and answered.
    virtual void PassTicks(uint64_t ticks) = 0;
};

// Applies the effect of `ticks` timer interrupts at once; false when it cannot (a program hooks
// what the ticks reach), and then every tick is delivered one by one.
using QuietTicks = std::function<bool(uint64_t ticks)>;

// Why the program reached a safe point where it waits.
enum class WaitKind {
    Poll,       // it looked for input and found none (int 16h 01h, a mouse read)
    Block,      // it is blocked until input arrives (int 16h 00h, DOS console input)
};

// The front end's side of the machine: the headless script runner or the window.
class HostLink {
public:
    virtual ~HostLink() = default;
    // The next virtual time at which the host has something to deliver, or UINT64_MAX.
    virtual uint64_t NextDue(uint64_t now) = 0;
    // Called whenever virtual time moved or a safe point is reached: deliver due input, and in a
    // window wait for the wall clock and show frames.
    virtual void Sync(Machine& pc) = 0;
    // The running program looked for input and found none.
    virtual void InputWait(Machine& pc, WaitKind kind) = 0;
};

// The 8259 interrupt controller, master only: IRQ0 timer, IRQ1 keyboard.
class Pic : public PortDevice {
public:
    void Raise(int irq) { irr_ |= uint8_t(1u << irq); }
    // The highest-priority request that may be delivered now, or -1.
    int Deliverable() const;
    void Acknowledge(int irq);
    bool InService(int irq) const { return (isr_ >> irq) & 1; }
    // Nothing requested or in service, and the IRQ unmasked: its next request is taken at once.
    bool Clear(int irq) const { return irr_ == 0 && isr_ == 0 && ((imr_ >> irq) & 1) == 0; }
    bool Pending(int irq) const { return (irr_ >> irq) & 1; }
    uint8_t PortRead(uint16_t port) override;
    void PortWrite(uint16_t port, uint8_t value) override;

private:
    uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
    bool readIsr_ = false;
};

using Service = std::function<void(Regs&)>;

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory mem;

    // ---- interrupts ----
    FarPtr GetVector(uint8_t n) { return mem.Far(uint32_t(n) * 4); }
    void SetVector(uint8_t n, FarPtr p) { mem.SetFar(uint32_t(n) * 4, p); }
    // INT n: through the table, with interrupts off inside as the CPU does.
    void Intr(uint8_t n, Regs& r);
    // PUSHF; CALL FAR target: how a handler chains to the vector it replaced.
    void CallInterruptHandler(FarPtr target, Regs& r);
    // A platform service: a stub in the BIOS area whose first byte is not CFh.
    FarPtr AddPlatformService(std::string name, Service fn);
    // A handler of the current program: an address inside the program's own memory block.
    FarPtr AddProgramHandler(Service fn);
    bool HasHandler(FarPtr p) const { return callbacks_.count(p.Linear()) != 0; }
    // The address of the BIOS's plain IRET.
    FarPtr IretStub() const { return iretStub_; }

    void Cli() { interruptsOn_ = false; }
    void Sti() { interruptsOn_ = true; }
    bool InterruptsOn() const { return interruptsOn_; }
    void RaiseIrq(int irq) { pic.Raise(irq); }
    Pic pic;

    // ---- ports ----
    void MapPorts(uint16_t first, uint16_t last, PortDevice* device);
    uint8_t In8(uint16_t port);
    void Out8(uint16_t port, uint8_t value);
    void Out16(uint16_t port, uint16_t value);  // low byte to port, high byte to port+1

    // ---- time ----
    uint64_t Now() const { return now_; }
    void SetNow(uint64_t t) { now_ = t; }
    void AddTimedDevice(TimedDevice* d) { timed_.push_back(d); }
    void SetTickSource(TickSource* t) { ticks_ = t; }
    void SetQuietTicks(QuietTicks q) { quietTicks_ = std::move(q); }
    // Advance virtual time by dt PIT clocks, delivering interrupts on the way.
    void Elapse(uint64_t dt);
    // Counted delay loops: a time in nanoseconds.
    void Delay(uint64_t nanoseconds);
    // A spinning loop's safe point: a little time passes and due interrupts come in.
    void Idle();
    // Wait until the next thing that can happen does (a tick, a host event).
    void WaitForEvent();
    // Deliver what is due at the current time; a safe point that lets no time pass.
    void SafePoint();
    // The BIOS tick count at 40:6Ch as a program reads it in a loop: a safe point.
    uint32_t TickCount();
    // The program looked for input and found none.
    void InputWait(WaitKind kind);
    void SetHost(HostLink* host) { host_ = host; }
    HostLink* Host() const { return host_; }
    uint64_t idleQuantum = PitFromMs(1);

    // ---- programs ----
    // The registered programs: what an executable's header may name.
    ProgramTable registered;
    ProgramInstance* Current() const { return current_; }
    template <class T>
    T& State() {
        if (current_ == nullptr) throw MachineFault{"program state used with no program running"};
        return current_->State<T>();
    }
    // Creates a program instance; the machine owns it until ReleaseProgram.
    ProgramInstance* CreateProgram(const ProgramInfo& info, uint16_t psp);
    // Runs main with the instance current; returns the exit code, or the resident exit.
    ProgramExit RunProgram(ProgramInstance* p);
    // Frees the instance and its handlers (a program that ended without staying resident).
    void ReleaseProgram(ProgramInstance* p);
    // Makes p current for the length of fn (a handler runs with its own program's state).
    void WithProgram(ProgramInstance* p, const std::function<void()>& fn);

private:
    struct Callback {
        std::string name;
        Service fn;
        ProgramInstance* owner = nullptr;
    };
    void Invoke(uint32_t linear, uint8_t vector, Regs& r);
    void DeliverHardware();
    bool PassQuietTicks();

    std::unordered_map<uint32_t, std::shared_ptr<const Callback>> callbacks_;
    ZeroedArray<PortDevice*> ports_;
    std::vector<TimedDevice*> timed_;
    TickSource* ticks_ = nullptr;
    QuietTicks quietTicks_;
    HostLink* host_ = nullptr;
    uint64_t now_ = 0;
    uint64_t delayRemainderNs_ = 0;
    bool interruptsOn_ = true;
    uint16_t nextServiceOff_ = 0x1000;
    FarPtr iretStub_{0xFF53, 0xF000};
    std::vector<std::unique_ptr<ProgramInstance>> programs_;
    ProgramInstance* current_ = nullptr;
};

constexpr uint16_t kBiosSeg = 0xF000;
constexpr uint16_t kDataSeg = 0x0040;

}  // namespace machine
