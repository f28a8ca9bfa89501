// host/headless.h: the headless front end: a script drives the machine in virtual time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/script.h"
#include "platform/pc.h"

namespace host {

constexpr int kStatusScriptSpent = 124;
constexpr int kStatusMachineFault = 125;

// Runs fn (a program, the executive, the prompt) and returns its status; when the run ends early
// (the script spent, the window closed, a fault of the virtual PC) the status says so and message
// why.
int RunGuarded(const std::function<int(std::string& message)>& fn, std::string& message);

// Delivers a script's events at the virtual time they are due. Nothing sleeps, so a run is a
// pure function of its script, files and clock.
class ScriptRunner : public machine::HostLink {
public:
    ScriptRunner(platform::VirtualPc& vpc, Script script, const VerbTable& verbs);

    uint64_t NextDue(uint64_t now) override;
    void Sync(machine::Machine& pc) override;
    void InputWait(machine::Machine& pc, machine::WaitKind kind) override;

    bool Spent() const { return next_ >= script_.events.size(); }
    // The program that is running, for messages.
    std::string RunningName() const;
    // Once the script is spent, a program that keeps polling is given this long to settle.
    uint64_t settleTime = machine::PitFromMs(500);

private:
    void SkipTimeline();
    bool Ready(uint64_t now);
    void Deliver(const ScriptEvent& e);

    platform::VirtualPc& vpc_;
    Script script_;
    const VerbTable& verbs_;
    size_t next_ = 0;
    uint64_t base_ = 0;          // when the previous event was delivered
    uint64_t pendingWait_ = 0;   // waits since then
    bool gate_ = false;          // the next event waits for the program to wait for input
    bool delivering_ = false;
};

}  // namespace host
