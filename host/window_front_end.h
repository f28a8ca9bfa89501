// host/window_front_end.h: the window front end: the virtual PC on the desktop, in step with the wall clock.
#pragma once

#include <memory>
#include <string>

#include "host/options.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace host {

// Opens the window on the virtual PC and returns the host link that drives it; nullptr with a
// one-line message when there is no display (or the build has no window).
std::unique_ptr<machine::HostLink> OpenWindowFrontEnd(platform::VirtualPc& vpc, const Options& options,
                                                      std::string& error);

}  // namespace host
