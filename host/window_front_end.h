// host/window_front_end.h: the window front end: the virtual PC on the desktop, in step with the wall clock.
#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace host {

// What opens a run's window: the host link that drives it, or nullptr with a one-line message.
using WindowOpener = std::unique_ptr<machine::HostLink> (*)(platform::VirtualPc& vpc, const Options& options,
                                                            std::string& error);

// The window (SDL2): in larkspire-window and the window's tests. nullptr with the message when
// there is no display.
std::unique_ptr<machine::HostLink> OpenWindowFrontEnd(platform::VirtualPc& vpc, const Options& options,
                                                      std::string& error);

// No window here: the message says how to run headless instead.
std::unique_ptr<machine::HostLink> NoWindowFrontEnd(platform::VirtualPc& vpc, const Options& options,
                                                    std::string& error);

// larkspire itself never loads the window's libraries, so a headless run starts at once: a run in
// a window goes on in larkspire-window beside it, with the same arguments, in this process's
// place. Returns only when it cannot, with the reason in `error` (empty when there is no
// larkspire-window at all).
void HandOverToWindow(char** argv, std::string& error);

}  // namespace host
