// host/headless.cpp: the script runner.
#include "host/headless.h"

#include "platform/bios/bios.h"

namespace host {

int RunGuarded(const std::function<int(std::string& message)>& fn, std::string& message) {
    try {
        return fn(message);
    } catch (const machine::RunStop& s) {
        message = s.message;
        return s.status;
    } catch (const machine::MachineFault& f) {
        message = "the virtual PC faulted: " + f.what;
    } catch (const machine::MemoryFault& f) {
        message = "the virtual PC faulted: " + f.what;
    }
    return kStatusMachineFault;
}

ScriptRunner::ScriptRunner(platform::VirtualPc& vpc, Script script, const VerbTable& verbs)
    : vpc_(vpc), script_(std::move(script)), verbs_(verbs) {}

// Waits and idle marks are not delivered: they shape when the next event is due.
void ScriptRunner::SkipTimeline() {
    while (next_ < script_.events.size()) {
        const ScriptEvent& e = script_.events[next_];
        if (e.kind == ScriptKind::Wait) {
            pendingWait_ += e.delay;
        } else if (e.kind == ScriptKind::Idle) {
            gate_ = true;
        } else {
            return;
        }
        ++next_;
    }
}

bool ScriptRunner::Ready(uint64_t now) {
    SkipTimeline();
    if (Spent() || gate_ || now < base_ + pendingWait_) return false;
    const ScriptEvent& e = script_.events[next_];
    return !e.paced || (bios::KeyBufferEmpty(vpc_.pc) && !vpc_.keyboard.Busy());
}

uint64_t ScriptRunner::NextDue(uint64_t now) {
    SkipTimeline();
    if (gate_) return UINT64_MAX;
    const uint64_t due = base_ + pendingWait_;
    return due > now ? due : UINT64_MAX;
}

void ScriptRunner::Deliver(const ScriptEvent& e) {
    if (e.kind == ScriptKind::Keys) {
        for (uint8_t b : e.scans) vpc_.keyboard.Send(b);
        return;
    }
    const auto v = verbs_.find(e.verb);
    if (v != verbs_.end()) v->second.run(e);
}

void ScriptRunner::Sync(machine::Machine& pc) {
    if (delivering_) return;  // a capture or a verb may reach a safe point itself
    delivering_ = true;
    try {
        while (Ready(pc.Now())) {
            const ScriptEvent& e = script_.events[next_++];
            base_ = pc.Now();
            pendingWait_ = 0;
            Deliver(e);
        }
    } catch (...) {
        delivering_ = false;
        throw;
    }
    delivering_ = false;
}

void ScriptRunner::InputWait(machine::Machine& pc, machine::WaitKind kind) {
    SkipTimeline();
    if (gate_) {
        gate_ = false;
        if (base_ + pendingWait_ < pc.Now()) {
            pendingWait_ = 0;
            base_ = pc.Now();
        }
        Sync(pc);
        return;
    }
    const uint64_t due = base_ + pendingWait_;
    if (!Spent() || pc.Now() < due || vpc_.keyboard.Busy()) return;
    if (kind == machine::WaitKind::Block || pc.Now() >= due + settleTime) {
        throw machine::RunStop{kStatusScriptSpent, "the script is spent and " + RunningName() + " waits for input"};
    }
}

std::string ScriptRunner::RunningName() const {
    const machine::ProgramInstance* p = vpc_.pc.Current();
    return p != nullptr ? p->Info().name : std::string("the machine");
}

}  // namespace host
